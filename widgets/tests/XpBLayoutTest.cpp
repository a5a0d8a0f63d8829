// Size, caption and picture layout.
#include "ButtonTesting.h"

#include "testsupport/CaseName.h"
#include "widgets/Picture.h"

#include <gtest/gtest.h>

namespace xpbtest {
namespace {

using xpb::Rect;

PropertyBag Captioned(const char* caption) {
  PropertyBag bag;
  bag.SetText("caption", QString::fromUtf8(caption));
  bag.SetInteger("buttonstyle", 3);
  return bag;
}

xpb::PicturePtr Icon(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return xpb::MakeIconPicture(image);
}

class Layout : public ClassicColors {};

TEST_F(Layout, WidthOrHeightBelowTenPixelsComesBackAs150Twips) {
  Host host(StoredSet(1));
  XpB& b = host.button();
  b.resize(5, 25);
  EXPECT_EQ(b.width(), 150 / 15);
  EXPECT_EQ(b.FaceWidth(), 10);
  b.resize(3, 4);
  EXPECT_EQ(b.size(), QSize(10, 10));
  EXPECT_EQ(b.FaceHeight(), 10);
  EXPECT_EQ(b.FocusRect(), (Rect{4, 4, 6, 6}));
  EXPECT_EQ(b.FaceImage().size(), QSize(10, 10));
}

TEST_F(Layout, HiddenButtonAlsoKeepsTheMinimum) {
  XpB b("XpB1");
  b.ReadProperties(Captioned("Go"));
  b.resize(2, 30);
  b.ReadProperties(Captioned("Go"));
  EXPECT_EQ(b.size(), QSize(10, 30));
  EXPECT_EQ(b.FaceWidth(), 10);
}

// CaptionRect left = CL + (CR - CL - w) / 2 rounded half to even.
class CaptionCentring : public ClassicColors,
                        public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CaptionCentring, OddDifferenceRoundsHalfToEven) {
  const auto [difference, left] = GetParam();
  Host host(Captioned("Рассчитать"), {200, 25});
  const int w = host.button().CaptionRect().Width();
  host.button().resize(w + difference + 8, 25);
  const Rect r = host.button().CaptionRect();
  EXPECT_EQ(host.button().ContentRect().left, 4);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.Width(), w);
}

INSTANTIATE_TEST_SUITE_P(Differences, CaptionCentring,
                         ::testing::Values(std::pair{5, 6}, std::pair{7, 8}, std::pair{6, 7},
                                           std::pair{0, 4}),
    [](const auto& info) { return "Difference" + std::to_string(info.param.first); });

TEST_F(Layout, LongCaptionWrapsAtBlanksInsideTheContent) {
  Host host(Captioned("Рассчитать стоимость тиража"), {400, 60});
  const int lineHeight = host.button().CaptionRect().Height();
  host.button().resize(90, 60);
  const Rect content = host.button().ContentRect();
  const Rect r = host.button().CaptionRect();
  EXPECT_GE(r.Height(), 2 * lineHeight);
  EXPECT_GE(r.left, content.left);
  EXPECT_LE(r.right, content.right);
}

TEST_F(Layout, OverWideWordIsWiderThanTheContentAndCentredOnIt) {
  Host host(Captioned("Рассчитать"), {30, 25});
  const Rect content = host.button().ContentRect();
  const Rect r = host.button().CaptionRect();
  EXPECT_GT(r.Width(), content.Width());
  EXPECT_LT(r.left, content.left);
  EXPECT_LE(std::abs((r.left + r.right) - (content.left + content.right)), 1);
}

// Picture placement with a caption, gap 4. The caption's measured size
// (tw x th, the machine's font) is the one input taken from the button: the
// face is sized so that the free space around the pair is a chosen number of
// pixels (dw across, dh down), and the picture is as wide (above, below) or
// as high (left, right) as the caption, so that both are centred on the same
// free space. Expected edges: a literal plus whole captions where the other
// box comes first.
struct Edge {
  int pixels;
  int captionWidths = 0;
  int captionHeights = 0;
};
struct PlacementCase {
  int position;
  int dw, dh;
  Edge pictureLeft, pictureTop, captionLeft, captionTop;
  friend void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << "position " << c.position << ", free " << c.dw << " x " << c.dh;
  }
};

class PicturePlacement : public ClassicColors, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PicturePlacement, PictureAndCaptionShareTheContentCentre) {
  const PlacementCase& c = GetParam();
  Host host(Captioned("Go"), {120, 80});
  XpB& b = host.button();
  const int tw = b.CaptionRect().Width();
  const int th = b.CaptionRect().Height();
  const bool stacked = c.position == 0 || c.position == 3;
  const int pw = stacked ? tw : 16;
  const int ph = stacked ? 12 : th;
  b.SetPicturePosition(c.position);
  b.SetPicture(Icon(pw, ph));
  b.resize(8 + c.dw + (stacked ? tw : pw + 4 + tw), 8 + c.dh + (stacked ? ph + 4 + th : th));
  ASSERT_EQ(b.PictureWidth(), pw);
  ASSERT_EQ(b.PictureHeight(), ph);
  const auto at = [&](Edge e) { return e.pixels + e.captionWidths * tw + e.captionHeights * th; };
  EXPECT_EQ(b.PictureRect(), (Rect{at(c.pictureLeft), at(c.pictureTop), at(c.pictureLeft) + pw,
                                   at(c.pictureTop) + ph}));
  EXPECT_EQ(b.CaptionRect(), (Rect{at(c.captionLeft), at(c.captionTop), at(c.captionLeft) + tw,
                                   at(c.captionTop) + th}));
}

// "Above_Free5x7": where the picture stands, and the free room across and down.
std::string PlacementName(const ::testing::TestParamInfo<PlacementCase>& info) {
  constexpr const char* kPositions[] = {"Above", "Left", "Right", "Below"};
  return std::string(kPositions[info.param.position]) + "_Free" + std::to_string(info.param.dw) + "x" +
         std::to_string(info.param.dh);
}

// Free space 5 puts the box at 4 + 2.5, rounded to 6; 7 at 7.5, rounded to
// 8; 6 at 7; 0 at 4.
INSTANTIATE_TEST_SUITE_P(
    Positions, PicturePlacement,
    ::testing::Values(
        // above: picture, gap, caption
        PlacementCase{0, 5, 7, {6}, {8}, {6}, {8 + 12 + 4}},
        PlacementCase{0, 6, 0, {7}, {4}, {7}, {4 + 12 + 4}},
        // left: picture, gap, caption side by side
        PlacementCase{1, 7, 5, {8}, {6}, {8 + 16 + 4}, {6}},
        PlacementCase{1, 0, 6, {4}, {7}, {4 + 16 + 4}, {7}},
        // right: caption, gap, picture
        PlacementCase{2, 5, 5, {6 + 4, 1}, {6}, {6}, {6}},
        PlacementCase{2, 7, 7, {8 + 4, 1}, {8}, {8}, {8}},
        // below: caption, gap, picture
        PlacementCase{3, 7, 5, {8}, {6 + 4, 0, 1}, {8}, {6}},
        PlacementCase{3, 0, 6, {4}, {7 + 4, 0, 1}, {4}, {7}}),
    PlacementName);

// Qt sends a hidden widget no resize events until it is shown; the face
// follows the size all the same.
struct HiddenCase {
  const char* name;
  bool loaded;  // from XpB1's stored set, else never stored
  bool shownBefore;
  QSize requested;
  QSize face;
  friend void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }
};

class HiddenResize : public ClassicColors, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenResize, LaysOutAndComposesWhetherShownOrNot) {
  const HiddenCase& c = GetParam();
  QWidget window;
  XpB* b = new XpB("XpB1", &window);
  if (c.loaded) b->ReadProperties(StoredSet(1));
  if (c.shownBefore) {
    window.show();
    b->hide();
  }
  b->resize(c.requested);
  EXPECT_EQ(b->FaceWidth(), c.face.width());
  EXPECT_EQ(b->size(), c.face);  // the minimum holds once the face is laid out
  EXPECT_EQ(b->FaceHeight(), c.face.height());
  EXPECT_EQ(b->FaceImage().size(), c.face);
  EXPECT_EQ(b->FocusRect(), (Rect{4, 4, c.face.width() - 4, c.face.height() - 4}));
  EXPECT_EQ(b->ContentRect(), (Rect{4, 4, c.face.width() - 4, c.face.height() - 4}));
  // A bitmap set now is drawn, so its top-left colour becomes the mask.
  QImage bitmap(6, 6, QImage::Format_RGB32);
  bitmap.fill(QColor(10, 20, 30));
  b->SetPicture(xpb::MakeBitmapPicture(bitmap));
  EXPECT_EQ(b->MaskColor(), static_cast<qint32>(Rgb(10, 20, 30)));
  PropertyBag stored;
  b->WriteProperties(stored);
  EXPECT_EQ(stored.ReadInteger("MaskColor", 0), static_cast<qint32>(Rgb(10, 20, 30)));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HiddenResize,
    ::testing::Values(HiddenCase{"NeverStored", false, false, {73, 25}, {73, 25}},
                      HiddenCase{"Stored", true, false, {73, 25}, {73, 25}},
                      HiddenCase{"BelowTheMinimum", false, false, {5, 4}, {10, 10}},
                      HiddenCase{"HiddenAfterShowing", true, true, {80, 30}, {80, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, UnknownPositionKeepsThePreviousPictureBox) {
  Host host(Captioned("Go"), {120, 80});
  XpB& b = host.button();
  b.SetPicture(Icon(16, 12));
  b.SetPicturePosition(0);
  const Rect before = b.PictureRect();
  b.SetPicturePosition(5);
  EXPECT_EQ(b.PictureRect(), before);
  // The caption stays where measuring put it: centred on the content.
  const Rect t = b.CaptionRect();
  EXPECT_LE(std::abs((t.top + t.bottom) - 80), 1);
}

TEST_F(Layout, WithoutCaptionThePictureIsCentredWhateverItsPosition) {
  PropertyBag bag = Captioned("");
  bag.SetInteger("picturePosition", 2);
  Host host(bag, {120, 80});
  host.button().SetPicture(Icon(16, 13));
  EXPECT_EQ(host.button().PictureRect(), (Rect{52, 34, 68, 47}));  // 33.5 rounds to 34
}

TEST_F(Layout, BitmapIsDrawnWithoutItsMaskColorAndMovesWhenPressed) {
  PropertyBag bag = Captioned("");
  bag.SetInteger("buttonstyle", 0);
  Host host(bag, {40, 40});
  QImage bitmap(4, 4, QImage::Format_RGB32);
  bitmap.fill(QColor(0, 0, 255));
  bitmap.setPixelColor(0, 0, QColor(255, 0, 255));
  bitmap.setPixelColor(3, 3, QColor(255, 0, 255));
  host.button().SetPicture(xpb::MakeBitmapPicture(bitmap));
  const Rect p = host.button().PictureRect();
  ASSERT_EQ(p, (Rect{18, 18, 22, 22}));
  EXPECT_EQ(host.button().MaskColor(), static_cast<qint32>(Rgb(255, 0, 255)));
  EXPECT_EQ(At(host.face(), 18, 18), C(kFace));
  EXPECT_EQ(At(host.face(), 21, 21), C(kFace));
  EXPECT_EQ(At(host.face(), 19, 18), C(0, 0, 255));

  host.MoveTo({5, 5});
  host.Press({5, 5});
  EXPECT_EQ(At(host.face(), 19, 18), C(kFace));
  EXPECT_EQ(At(host.face(), 20, 19), C(0, 0, 255));
  host.Release({5, 5});

  host.button().SetEnabledCtrl(false);  // greyed: every blue pixel is ink
  EXPECT_EQ(At(host.face(), 19, 18), C(128, 128, 128));
  EXPECT_EQ(At(host.face(), 22, 22), C(kWhite));
}

// Stored picture sizes are any 32-bit values; absurd ones must neither
// overflow the layout arithmetic nor size the scratch surface after them.
TEST_F(Layout, AbsurdStoredPictureSizesLayOutAndDraw) {
  PropertyBag extreme = Captioned("");
  extreme.SetInteger("pictureheight", -2147483631);
  extreme.SetInteger("picturewidth", 2147483647);
  Host host(extreme, {73, 25});
  host.button().SetPicture(nullptr);
  host.button().Refresh();
  EXPECT_EQ(host.button().PictureHeight(), -2147483631);

  PropertyBag huge = Captioned("");
  huge.SetInteger("picturewidth", 100000);
  huge.SetInteger("pictureheight", 100000);
  QImage pixel(1, 1, QImage::Format_RGB32);
  pixel.fill(QColor(0, 0, 255));
  huge.SetPicture("picture", xpb::MakeBitmapPicture(pixel));
  Host big(huge, {73, 25});
  big.button().Refresh();  // a 100000 x 100000 scratch surface would not fit in memory
  EXPECT_EQ(big.button().PictureWidth(), 100000);
}

}  // namespace
}  // namespace xpbtest
