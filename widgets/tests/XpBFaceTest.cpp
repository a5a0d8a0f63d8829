// Faces of the four styles in the classic scheme, pixel for pixel. Pixels
// are taken away from the caption box: fonts differ between machines.
#include "ButtonTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace xpbtest {
namespace {

// Puts a button in a Host into one state, by setters or simulated input, and compares single
// pixels of its face with exact colors. The coordinates follow from the 73 by 25 size: the last
// column is 72, the last row 24, and the normal gradient loses 50 levels over the height. The ring
// and pressed tests assert the flags first, so that a wrong state is not reported as a wrong
// color. Loops over the gradient leave out the caption and count their comparisons, which keeps
// them from passing on nothing.
constexpr QPoint kInside{36, 12};

class XpFace : public ClassicColors {};

// Each corner: the outer three pixels in the face color, the inner one in
// the corner color.
void ExpectCorners(const QImage& f, Shown corner) {
  // For the 73 by 25 face the lower right corner checks (72, 24), (71, 24) and (72, 23) for the
  // face color and (71, 23) for the corner color.
  const int r = f.width() - 1;
  const int b = f.height() - 1;
  for (const auto& [x, y, ix, iy] : {std::array{0, 0, 1, 1}, std::array{0, b, 1, b - 1},
                                     std::array{r, 0, r - 1, 1}, std::array{r, b, r - 1, b - 1}}) {
    SCOPED_TRACE(testing::Message() << "corner " << x << "," << y);
    EXPECT_EQ(At(f, x, y), C(kFace));
    EXPECT_EQ(At(f, ix, y), C(kFace));
    EXPECT_EQ(At(f, x, iy), C(kFace));
    EXPECT_EQ(At(f, ix, iy), corner);
  }
}

TEST_F(XpFace, NormalGradientBorderAndCorners) {
  Host host(StoredSet(1));
  const QImage& f = host.face();
  ASSERT_EQ(f.size(), QSize(73, 25));
  int checked = 0;
  for (int y = 1; y <= 23; ++y) {
    SCOPED_TRACE(y);
    // 50 levels over 25 rows make two per row: row 1 is 253, row 23 is 209.
    const int grey = 255 - 2 * y;
    for (int x = 1; x <= 71; ++x) {
      if ((x == 1 && (y == 1 || y == 23)) || (x == 71 && (y == 1 || y == 23))) continue;  // corners
      if (!AwayFromCaption(host.button(), x, y)) continue;
      EXPECT_EQ(At(f, x, y), C(grey, grey, grey)) << "column " << x;
      ++checked;
    }
  }
  // Without this bound, a caption box covering the whole range would let the loop pass with no
  // comparison made.
  EXPECT_GT(checked, 200);
  // Columns 1 and 71 of the border rows belong to the corners and have the face color, so the
  // samples start at 2 and end at 70.
  for (const int x : {2, 36, 70}) {
    EXPECT_EQ(At(f, x, 0), C(kDarkShadow));
    EXPECT_EQ(At(f, x, 24), C(kDarkShadow));
  }
  for (const int y : {2, 12, 22}) {
    EXPECT_EQ(At(f, 0, y), C(kDarkShadow));
    EXPECT_EQ(At(f, 72, y), C(kDarkShadow));
  }
  ExpectCorners(f, C(kBlack));
}

TEST_F(XpFace, GradientStepIsRoundedHalfToEven) {
  Host host(StoredSet(1), {73, 40});
  // At height 40 the step is 50 / 40 = 1.25, so rows 1 to 6 give 1.25, 2.5, 3.75, 5, 6.25 and 7.5.
  // Rows 2 and 6 are the ties: 2.5 goes down to 2 and 7.5 up to 8. Rounding halves up would give 3
  // in row 2, truncating 7 in row 6.
  const int shifts[] = {1, 2, 4, 5, 6, 8};
  for (int y = 1; y <= 6; ++y) {
    const int grey = 255 - shifts[y - 1];
    EXPECT_EQ(At(host.face(), 3, y), C(grey, grey, grey)) << "row " << y;
  }
}

struct RingCase {
  const char* name;
  int set;     // stored set of XpB1 or XpB2
  bool hover;  // pointer over it, else focused with the pointer away
  // The last four are the ring color shifted by -40, +90, +35 and +20, each channel held to
  // 0..255. For ring 225, 153, 71 the top would be 315, 243, 161 and becomes 255, 243, 161.
  Shown ring, bottom, top, second, side;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
  // struct's bytes.
  friend void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }
};

class Ring : public ClassicColors, public ::testing::WithParamInterface<RingCase> {};

TEST_P(Ring, LinesAreShiftedFromTheRingColor) {
  const RingCase& c = GetParam();
  Host host(StoredSet(c.set));
  if (c.hover) {
    host.MoveTo(kInside);
  } else {
    host.button().setFocus();
  }
  // Both flags are pinned, since the ring of the other state has another color and would look like
  // a wrong shift.
  ASSERT_EQ(host.button().MouseInside(), c.hover ? 1 : 0);
  ASSERT_EQ(host.button().Focused(), c.hover ? 0 : 1);
  ASSERT_TRUE(CaptionInsideContent(host.button()));
  const QImage& f = host.face();
  // With W = 73 and H = 25 the frame covers columns 1 to 71 and rows 2 to 22; its right and bottom
  // bounds are exclusive.
  EXPECT_EQ(At(f, 1, 12), c.ring);    // frame (1, 2, W-1, H-2)
  EXPECT_EQ(At(f, 71, 12), c.ring);
  EXPECT_EQ(At(f, 36, 22), c.ring);
  EXPECT_EQ(At(f, 36, 23), c.bottom);  // row H-2
  EXPECT_EQ(At(f, 2, 23), c.bottom);
  EXPECT_EQ(At(f, 36, 1), c.top);      // row 1
  EXPECT_EQ(At(f, 70, 1), c.top);
  // The frame's own top row is painted over: column 1 has the ring color in row 12 but the second
  // color here.
  EXPECT_EQ(At(f, 1, 2), c.second);    // row 2 over the frame
  EXPECT_EQ(At(f, 71, 2), c.second);
  EXPECT_EQ(At(f, 2, 12), c.side);     // columns 2 and W-3
  EXPECT_EQ(At(f, 70, 12), c.side);
  EXPECT_EQ(At(f, 3, 21), c.ring);     // dots near the corners
  EXPECT_EQ(At(f, 69, 21), c.ring);
  EXPECT_EQ(At(f, 3, 3), c.second);
  EXPECT_EQ(At(f, 69, 3), c.second);
  EXPECT_EQ(At(f, 3, 12), C(231, 231, 231));  // gradient inside the ring
  ExpectCorners(f, C(kBlack));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, Ring,
    ::testing::Values(
        RingCase{"DefaultHover", 1, true, C(225, 153, 71), C(185, 113, 31), C(255, 243, 161),
                 C(255, 188, 106), C(245, 173, 91)},
        RingCase{"DefaultFocus", 1, false, C(140, 170, 230), C(100, 130, 190), C(230, 255, 255),
                 C(175, 205, 255), C(160, 190, 250)},
        RingCase{"BlueFocus", 2, false, C(0, 0, 255), C(0, 0, 215), C(90, 90, 255),
                 C(35, 35, 255), C(20, 20, 255)},
        RingCase{"RedHover", 2, true, C(255, 0, 0), C(215, 0, 0), C(255, 90, 90),
                 C(255, 35, 35), C(255, 20, 20)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XpFace, DefaultColorsComeBackAtTheNextRedraw) {
  Host host(StoredSet(1));
  // The low byte is red: 4692449 is 71 * 65536 + 153 * 256 + 225, shown as 225, 153, 71. Had the
  // stored 255 survived the redraw, the ring would be 255, 0, 0.
  host.button().SetXPColor_Hover(255);
  EXPECT_EQ(host.button().XPColor_Hover(), 255);  // stored only
  host.MoveTo(kInside);
  EXPECT_EQ(host.button().XPColor_Hover(), 4692449);
  EXPECT_EQ(At(host.face(), 1, 12), C(225, 153, 71));
}

TEST_F(XpFace, PressedGradientIsDarkerInvertedAndHasNoRing) {
  Host host(StoredSet(1));
  host.MoveTo(kInside);
  host.Press(kInside);
  ASSERT_EQ(host.button().Pressed(), 1);
  ASSERT_EQ(host.button().Focused(), 1);
  const QImage& f = host.face();
  // Start 223, 223, 216 less one per row counted from the bottom.
  int checked = 0;
  for (int y = 2; y <= 22; ++y) {
    SCOPED_TRACE(y);
    // Row 22 gives d = 3 and 220, 220, 213; row 2 gives d = 23 and 200, 200, 193, so the face
    // darkens upward.
    const int d = 25 - y;
    for (int x = 1; x <= 71; ++x) {
      // The caption is taken to sit one pixel right and down while pressed, so the pixel is tested
      // against the box at its unshifted place.
      if (!AwayFromCaption(host.button(), x - 1, y - 1)) continue;
      EXPECT_EQ(At(f, x, y), C(223 - d, 223 - d, 216 - d)) << "column " << x;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
  EXPECT_EQ(At(f, 36, 0), C(kDarkShadow));
  EXPECT_EQ(At(f, 36, 24), C(kDarkShadow));
  ExpectCorners(f, C(kBlack));
  // The release comes after the last pixel is read, because it redraws the face without the
  // pressed look.
  host.Release(kInside);
}

TEST_F(XpFace, DisabledFace) {
  Host host(StoredSet(1));
  host.button().SetEnabledCtrl(false);
  ASSERT_TRUE(CaptionInsideContent(host.button()));
  const QImage& f = host.face();
  // Equal values near all four sides show a flat fill. The border is 60 levels darker (231 - 60 =
  // 171) and the inner corner pixels 48 (231 - 48 = 183).
  for (const auto& p : {QPoint(2, 12), QPoint(70, 12), QPoint(36, 2), QPoint(36, 22)}) {
    EXPECT_EQ(At(f, p.x(), p.y()), C(231, 231, 224)) << p.x() << "," << p.y();
  }
  for (const auto& p : {QPoint(36, 0), QPoint(36, 24), QPoint(0, 12), QPoint(72, 12)}) {
    EXPECT_EQ(At(f, p.x(), p.y()), C(171, 171, 164)) << p.x() << "," << p.y();
  }
  ExpectCorners(f, C(183, 183, 176));
}

// Styles other than 3, on a button without caption.
enum class State { Normal, Hover, Pressed };
struct FrameCase {
  const char* name;
  int style;
  State state;
  Shown topLeft;      // row 0 and column 0
  Shown bottomRight;  // last row and last column
  friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

class Frame : public ClassicColors, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Frame, EdgesFollowStyleAndState) {
  const FrameCase& c = GetParam();
  PropertyBag bag;
  // Without a caption the center pixel (36, 12) can be read as plain face color.
  bag.SetText("caption", "");
  bag.SetInteger("buttonstyle", c.style);
  Host host(bag);
  if (c.state != State::Normal) host.MoveTo(kInside);
  if (c.state == State::Pressed) host.Press(kInside);
  const QImage& f = host.face();
  EXPECT_EQ(At(f, 36, 0), c.topLeft);
  EXPECT_EQ(At(f, 0, 12), c.topLeft);
  EXPECT_EQ(At(f, 72, 0), c.topLeft);  // the second frame covers the far corners
  EXPECT_EQ(At(f, 0, 24), c.topLeft);
  EXPECT_EQ(At(f, 36, 24), c.bottomRight);
  EXPECT_EQ(At(f, 72, 12), c.bottomRight);
  EXPECT_EQ(At(f, 72, 24), c.bottomRight);
  // The face color one pixel in from the edge shows that the frame is a single pixel wide.
  EXPECT_EQ(At(f, 1, 1), C(kFace));
  EXPECT_EQ(At(f, 36, 12), C(kFace));
  if (c.state == State::Pressed) host.Release(kInside);
}

// Style 0 at rest and the flat styles under the pointer share this raised look; the pressed cases
// swap the two colors.
const Shown kRaisedTop = C(kWhite);
const Shown kRaisedBottom = C(kBlack);

INSTANTIATE_TEST_SUITE_P(
    Styles, Frame,
    ::testing::Values(FrameCase{"Standard", 0, State::Normal, kRaisedTop, kRaisedBottom},
                      FrameCase{"StandardHover", 0, State::Hover, kRaisedTop, kRaisedBottom},
                      FrameCase{"StandardPressed", 0, State::Pressed, C(kBlack), C(kWhite)},
                      FrameCase{"Flat1", 1, State::Normal, C(kFace), C(kFace)},
                      FrameCase{"Flat2", 2, State::Normal, C(kFace), C(kFace)},
                      FrameCase{"Flat7", 7, State::Normal, C(kFace), C(kFace)},
                      FrameCase{"Flat1Hover", 1, State::Hover, kRaisedTop, kRaisedBottom},
                      FrameCase{"Flat7Hover", 7, State::Hover, kRaisedTop, kRaisedBottom},
                      FrameCase{"Flat2Pressed", 2, State::Pressed, C(kBlack), C(kWhite)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XpFace, FocusRectangleOnlyOutsideStyle3AndOnlyWhenAsked) {
  PropertyBag bag;
  bag.SetText("caption", "");
  bag.SetInteger("buttonstyle", 0);
  Host host(bag);
  host.button().setFocus();
  ASSERT_EQ(host.button().Focused(), 1);
  // Inset by 4 on each side: 73 - 4 = 69 and 25 - 4 = 21. Right and bottom are exclusive, so the
  // last dot is at (68, 20).
  EXPECT_EQ(host.button().FocusRect(), (xpb::Rect{4, 4, 69, 21}));
  const QImage& f = host.face();
  const Shown inverted = C(255 - 212, 255 - 208, 255 - 200);
  // The dots alternate: points with an even sum of coordinates are inverted, while (5, 4) is odd
  // and keeps the face color.
  EXPECT_EQ(At(f, 4, 4), inverted);
  EXPECT_EQ(At(f, 5, 4), C(kFace));
  EXPECT_EQ(At(f, 68, 20), inverted);
  EXPECT_EQ(At(f, 4, 20), inverted);

  host.button().SetShowFocusRect(false);
  EXPECT_EQ(At(host.face(), 4, 4), C(kFace));
  // Switched on again before the style changes, so that only style 3 can account for the missing
  // rectangle; an inverted pixel would be 8, not 247.
  host.button().SetShowFocusRect(true);
  host.button().SetButtonStyle(3);
  EXPECT_EQ(At(host.face(), 4, 4), C(255 - 8, 255 - 8, 255 - 8));  // gradient row 4
}

TEST_F(XpFace, DisabledCaptionIsDrawnTwice) {
  PropertyBag bag;
  bag.SetText("caption", "WWWW");
  bag.SetInteger("buttonstyle", 0);
  Host host(bag);
  host.button().SetEnabledCtrl(false);
  const QImage& f = host.face();
  const xpb::Rect r = host.button().CaptionRect();
  int highlight = 0;
  int shadow = 0;
  int other = 0;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      const Color c = xpb::GetPixel(f, x, y);
      highlight += c == kWhite;
      shadow += c == Rgb(128, 128, 128);
      // Blended pixels at the edges of the letters would be counted here and fail the test.
      other += c != kWhite && c != Rgb(128, 128, 128) && c != kFace;
    }
  }
  EXPECT_GT(highlight, 0);
  EXPECT_GT(shadow, 0);
  EXPECT_EQ(other, 0);
}

// Rendered for a device of twice the resolution, the face is composed for
// it: lines two device pixels wide, the gradient shaded per device row, the
// caption drawn at the device's resolution rather than enlarged.
TEST_F(XpFace, RenderedAtTwiceTheResolutionIsComposedForIt) {
  Host host(StoredSet(1));
  const xpb::Rect ownCaption = host.button().CaptionRect();
  // At ratio 2 these 146 by 50 device pixels are the button's 73 by 25 logical ones.
  QImage scaled(146, 50, QImage::Format_RGB32);
  scaled.setDevicePixelRatio(2.0);
  host.button().render(&scaled);
  // The widget's own face and layout stay at its screen's ratio.
  EXPECT_EQ(host.face().size(), QSize(73, 25));
  EXPECT_EQ(host.button().CaptionRect(), ownCaption);
  scaled.setDevicePixelRatio(1.0);
  for (const int y : {0, 1, 48, 49}) EXPECT_EQ(At(scaled, 72, y), C(kDarkShadow)) << "row " << y;
  for (const int x : {0, 1, 144, 145}) EXPECT_EQ(At(scaled, x, 24), C(kDarkShadow)) << "column " << x;
  // 50 levels over 50 device rows make one per row, so rows 2 and 3 are 253 and 252; an enlarged
  // face would have them equal.
  for (const int y : {2, 3, 10, 30, 47}) EXPECT_EQ(At(scaled, 6, y), C(255 - y, 255 - y, 255 - y)) << "row " << y;
  EXPECT_EQ(At(scaled, 3, 0), C(kFace));
  EXPECT_EQ(At(scaled, 2, 2), C(kBlack));
  EXPECT_EQ(At(scaled, 3, 3), C(kBlack));
  EXPECT_EQ(At(scaled, 143, 47), C(kBlack));
  EXPECT_EQ(At(scaled, 145, 49), C(kFace));
  // Caption: some 2 x 2 device blocks with text in them are not one colour.
  const xpb::Rect r = ownCaption;
  int inked = 0;
  int mixed = 0;
  for (int y = 2 * r.top; y < 2 * r.bottom; y += 2) {
    for (int x = 2 * r.left; x < 2 * r.right; x += 2) {
      const Color a = xpb::GetPixel(scaled, x, y);
      const std::array<Color, 4> block{a, xpb::GetPixel(scaled, x + 1, y), xpb::GetPixel(scaled, x, y + 1),
                                       xpb::GetPixel(scaled, x + 1, y + 1)};
      // Blocks without black are skipped, as the gradient alone differs between their two rows and
      // would count as mixed.
      if (std::find(block.begin(), block.end(), kBlack) == block.end()) continue;
      ++inked;
      mixed += std::any_of(block.begin(), block.end(), [a](Color c) { return c != a; });
    }
  }
  ASSERT_GT(inked, 20);
  // More than a fifth must be mixed, at least 5 of 21 for instance; a caption enlarged from single
  // pixels would give uniform blocks.
  EXPECT_GT(mixed * 5, inked) << mixed << " of " << inked << " blocks";
}

}  // namespace
}  // namespace xpbtest
