// The drawing layer and the color helpers the faces are built from.
#include "widgets/FaceDrawing.h"
#include "widgets/SystemColors.h"

#include "ButtonTesting.h"

#include <gtest/gtest.h>

namespace xpbtest {
namespace {

using namespace xpb;

constexpr Color kGrey = Rgb(100, 100, 100);
constexpr Color kRed = Rgb(255, 0, 0);

// Counts the pixels of image that differ from color.
int CountNot(const QImage& image, Color color) {
  // Counting the changed pixels catches stray drawing that the single-pixel checks would miss.
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += GetPixel(image, x, y) != color;
  return n;
}

TEST(FaceDrawing, RectanglesLeaveOutRightAndBottom) {
  QImage image = MakeSurface(10, 10, kGrey);
  // Covers columns 2 to 4 and rows 3 to 6, hence 3 * 4 pixels.
  FillRect(image, {2, 3, 5, 7}, kRed);
  EXPECT_EQ(CountNot(image, kGrey), 3 * 4);
  EXPECT_EQ(At(image, 2, 3), C(kRed));
  EXPECT_EQ(At(image, 4, 6), C(kRed));
  EXPECT_EQ(At(image, 5, 6), C(kGrey));
  EXPECT_EQ(At(image, 4, 7), C(kGrey));

  QImage framed = MakeSurface(10, 10, kGrey);
  FrameRect(framed, {1, 1, 5, 4}, kRed);
  EXPECT_EQ(At(framed, 4, 3), C(kRed));
  EXPECT_EQ(At(framed, 2, 2), C(kGrey));  // inside stays
  // The outline of a 4 by 3 area: 12 pixels less the 2 by 1 interior, leaving 10.
  EXPECT_EQ(CountNot(framed, kGrey), 4 * 3 - 2 * 1);
}

TEST(FaceDrawing, FrameIsClippedToTheSurface) {
  QImage image = MakeSurface(6, 4, kGrey);
  // The frame's last column would be 6 and its last row 4, both just outside a 6 by 4 surface.
  // They are dropped, not pulled inward, so the corner pixel (5, 3) stays grey.
  FrameRect(image, {0, 0, 7, 5}, kRed);  // right and bottom edges fall outside
  EXPECT_EQ(At(image, 5, 0), C(kRed));
  EXPECT_EQ(At(image, 0, 3), C(kRed));
  EXPECT_EQ(At(image, 5, 3), C(kGrey));
  EXPECT_EQ(GetPixel(image, 6, 0), kInvalidColor);
}

TEST(FaceDrawing, LinesLeaveOutTheirEndAndBoxesCoverBothCorners) {
  QImage image = MakeSurface(8, 8, kGrey);
  // Runs from x = 1 up to but not including 4 in row 2. It is counted before the vertical line
  // adds its own pixels.
  HorizontalLine(image, 1, 4, 2, kRed);
  EXPECT_EQ(CountNot(image, kGrey), 3);
  EXPECT_EQ(At(image, 4, 2), C(kGrey));
  VerticalLine(image, 6, 0, 3, kRed);
  EXPECT_EQ(At(image, 6, 2), C(kRed));
  EXPECT_EQ(At(image, 6, 3), C(kGrey));
  QImage box = MakeSurface(8, 8, kGrey);
  // Unlike FillRect, both corners are included, so 6 to 7 each way gives four pixels.
  FilledBox(box, 6, 6, 7, 7, kRed);
  EXPECT_EQ(CountNot(box, kGrey), 4);
  EXPECT_EQ(At(box, 7, 7), C(kRed));
}

TEST(FaceDrawing, FocusRectangleIsDottedAndUndoesItself) {
  QImage image = MakeSurface(12, 10, kGrey);
  const QImage before = image;
  DrawFocusRect(image, {2, 2, 10, 8});
  EXPECT_EQ(At(image, 2, 2), C(ShiftColor(0, 255 - 100)));  // inverted grey
  EXPECT_EQ(At(image, 3, 2), C(kGrey));
  EXPECT_EQ(At(image, 4, 2), C(Rgb(155, 155, 155)));
  EXPECT_EQ(At(image, 5, 5), C(kGrey));  // inside untouched
  // The outline of the 8 by 6 area has 24 pixels and every second one is a dot, giving 12.
  // Inverting turns 100 into 155 and a second pass turns it back, which is why drawing twice
  // restores the image.
  EXPECT_EQ(CountNot(image, kGrey), (2 * 8 + 2 * 4) / 2);
  DrawFocusRect(image, {2, 2, 10, 8});
  EXPECT_EQ(image, before);
}

TEST(FaceDrawing, TransparentCopyLeavesOutTheKeyColor) {
  QImage source = MakeSurface(3, 2, kRed);
  SetPixel(source, 1, 0, Rgb(255, 0, 255));
  QImage target = MakeSurface(6, 6, kGrey);
  // Source and target areas are both 3 by 2, so pixels map one to one: the key pixel at (1, 0)
  // leaves (3, 2) untouched and the other five are copied.
  TransparentCopy(target, {2, 2, 5, 4}, source, Rgb(255, 0, 255));
  EXPECT_EQ(At(target, 2, 2), C(kRed));
  EXPECT_EQ(At(target, 3, 2), C(kGrey));
  EXPECT_EQ(At(target, 4, 3), C(kRed));
  EXPECT_EQ(CountNot(target, kGrey), 5);
}

TEST(FaceDrawing, GreyedPictureIsEmbossed) {
  QImage bitmap = MakeSurface(3, 3, kWhite);
  SetPixel(bitmap, 0, 0, kBlack);
  QImage target = MakeSurface(6, 6, kGrey);
  // The only black pixel, at (0, 0), lands at (1, 1) as shadow and at (2, 2) as highlight.
  DrawGreyed(target, 1, 1, bitmap, true, kWhite, Rgb(128, 128, 128));
  EXPECT_EQ(At(target, 1, 1), C(128, 128, 128));  // shadow in place
  EXPECT_EQ(At(target, 2, 2), C(kWhite));         // highlight one right, one down
  EXPECT_EQ(CountNot(target, kGrey), 2);           // white bitmap pixels are no ink
}

TEST(Colors, ShiftClampsEachChannelAndIgnoresTheTopByte) {
  // 212 + 48 and 208 + 48 both pass 255 and are clamped, while 200 + 48 gives 248 without spilling
  // into a neighbouring channel.
  EXPECT_EQ(ShiftColor(Rgb(212, 208, 200), 48), Rgb(255, 255, 248));
  EXPECT_EQ(ShiftColor(Rgb(10, 100, 250), -40), Rgb(0, 60, 210));
  EXPECT_EQ(ShiftColor(0x80000000u | Rgb(1, 2, 3), 1), Rgb(2, 3, 4));
}

class ColorTranslation : public ClassicColors {};

// With the top bit set, the low part is an index looked up in the provider. The last value lacks
// that bit and comes back unchanged.
TEST_F(ColorTranslation, SystemColorsComeFromTheInstalledProvider) {
  EXPECT_EQ(TranslateColor(0x8000000Fu), Rgb(212, 208, 200));
  EXPECT_EQ(TranslateColor(0x80000015u), Rgb(64, 64, 64));
  EXPECT_EQ(TranslateColor(0x80000014u), Rgb(255, 255, 255));
  EXPECT_EQ(TranslateColor(0x80000010u), Rgb(128, 128, 128));
  EXPECT_EQ(TranslateColor(0x80000012u), Rgb(0, 0, 0));
  EXPECT_EQ(TranslateColor(0x800000FFu), 0u);  // unknown index
  EXPECT_EQ(TranslateColor(0x00FF0000u), 0x00FF0000u);
}

TEST(ColorTranslationDefault, FollowsTheApplicationPalette) {
  // Clears any provider explicitly, so the result does not depend on which tests ran before. The
  // expected color is read from the live palette because it varies by desktop.
  SetSystemColorProvider(nullptr);
  const QColor button = QGuiApplication::palette().color(QPalette::Button);
  EXPECT_EQ(TranslateColor(SystemColor(COLOR_BTNFACE)),
            Rgb(button.red(), button.green(), button.blue()));
}

}  // namespace
}  // namespace xpbtest
