// Every look of every style at three sizes, a few pixels each, against the
// drawing rules in the classic scheme: face 212, 208, 200, dark shadow 64,
// highlight white, text black. The buttons have no caption, so no pixel
// depends on the machine's fonts; the caption gets its own table below.
#include "ButtonTesting.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace xpbtest {
namespace {

enum class Look { Normal, Hover, Focus, FocusHover, Pressed, RightEntry, SpaceHeld, Disabled };

// Ring colours of style 3: RGB blue focus and red hover, or the system
// colours highlight (10, 36, 106) and hot-tracked item (0, 0, 128).
enum class Rings { Rgb, System };

void SendSpace(XpB& b, QEvent::Type type) {
  QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(&b, &e);
}

// Brings a shown button into a look the way a user does; Undo lets go of
// whatever is still held.
class LookDriver {
 public:
  LookDriver(Host& host, Look look) : host_(host), look_(look) {
    const QSize s = host.button().size();
    inside_ = {s.width() / 2, s.height() / 2};
    XpB& b = host.button();
    switch (look) {
      case Look::Normal: break;
      case Look::Hover: host.MoveTo(inside_); break;
      case Look::Focus: b.setFocus(); break;
      case Look::FocusHover:
        b.setFocus();
        host.MoveTo(inside_);
        break;
      case Look::Pressed:
        host.MoveTo(inside_);
        host.Press(inside_);
        break;
      case Look::RightEntry:
        QTest::mousePress(host.handle(), Qt::RightButton, {}, QPoint(150, 100));
        host.MoveTo(inside_);
        break;
      case Look::SpaceHeld:
        b.setFocus();
        SendSpace(b, QEvent::KeyPress);
        break;
      case Look::Disabled: b.SetEnabledCtrl(false); break;
    }
  }
  ~LookDriver() {
    switch (look_) {
      case Look::Pressed: host_.Release(inside_); break;
      case Look::RightEntry: host_.Release(inside_, Qt::RightButton); break;
      case Look::SpaceHeld: SendSpace(host_.button(), QEvent::KeyRelease); break;
      default: break;
    }
  }

 private:
  Host& host_;
  Look look_;
  QPoint inside_;
};

struct Probe {
  int x, y;
  Shown colour;
};
using Probes = std::vector<Probe>;

struct FaceCase {
  std::string name;
  int style;
  Look look;
  QSize size;
  Rings rings;
  Probes probes;
  quint8 pressed, mouseInside, focused;
  friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
};

const Shown kFaceC = C(212, 208, 200);
const Shown kDk = C(64, 64, 64);
const Shown kW = C(255, 255, 255);
const Shown kB = C(0, 0, 0);
const Shown kDotted = C(43, 47, 55);  // the face inverted by the focus rectangle

Shown Grey(int g) { return C(g, g, g); }

// Positions follow the rules; colours are written out per case.
Probes Join(std::initializer_list<Probes> parts) {
  Probes all;
  for (const Probes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Corner blocks in the face colour with the inner pixel in the corner colour.
Probes Corners(QSize s, Shown inner) {
  const int r = s.width() - 1, b = s.height() - 1;
  return {{0, 0, kFaceC}, {1, 0, kFaceC}, {0, 1, kFaceC}, {1, 1, inner},
          {0, b, kFaceC}, {1, b, kFaceC}, {0, b - 1, kFaceC}, {1, b - 1, inner},
          {r, 0, kFaceC}, {r - 1, 0, kFaceC}, {r, 1, kFaceC}, {r - 1, 1, inner},
          {r, b, kFaceC}, {r - 1, b, kFaceC}, {r, b - 1, kFaceC}, {r - 1, b - 1, inner}};
}

// The one-pixel border of style 3 in the middle of each edge.
Probes Border(QSize s, Shown c) {
  const int w = s.width(), h = s.height();
  return {{w / 2, 0, c}, {w / 2, h - 1, c}, {0, h / 2, c}, {w - 1, h / 2, c}};
}

// Rows of a gradient, sampled in the middle column.
Probes Rows(QSize s, std::initializer_list<std::pair<int, Shown>> rows) {
  Probes p;
  for (const auto& [y, c] : rows) p.push_back({s.width() / 2, y, c});
  return p;
}

struct RingColours {
  Shown ring, minus40, plus90, plus35, plus20;
};
const RingColours kBlueRing{C(0, 0, 255), C(0, 0, 215), C(90, 90, 255), C(35, 35, 255), C(20, 20, 255)};
const RingColours kRedRing{C(255, 0, 0), C(215, 0, 0), C(255, 90, 90), C(255, 35, 35), C(255, 20, 20)};
const RingColours kHighlightRing{C(10, 36, 106), C(0, 0, 66), C(100, 126, 196), C(45, 71, 141),
                                 C(30, 56, 126)};
const RingColours kHotRing{C(0, 0, 128), C(0, 0, 88), C(90, 90, 218), C(35, 35, 163), C(20, 20, 148)};

Probes Ring(QSize s, const RingColours& c) {
  const int w = s.width(), h = s.height();
  return {{1, h / 2, c.ring},       {w - 2, h / 2, c.ring},     {w / 2, 2, c.plus35},
          {w / 2, h - 3, c.ring},   {w / 2, h - 2, c.minus40},  {w / 2, 1, c.plus90},
          {2, 1, c.plus90},         {w - 3, 1, c.plus90},       {1, 2, c.plus35},
          {w - 2, 2, c.plus35},     {2, h / 2, c.plus20},       {w - 3, h / 2, c.plus20},
          {3, h - 4, c.ring},       {w - 4, h - 4, c.ring},     {3, 3, c.plus35},
          {w - 4, 3, c.plus35}};
}

// Frames of the other styles.
Probes Raised(QSize s) {
  const int r = s.width() - 1, b = s.height() - 1;
  return {{r / 2, 0, kW}, {0, b / 2, kW}, {r, 0, kW}, {0, b, kW},
          {r / 2, b, kB}, {r, b / 2, kB}, {r, b, kB}};
}
Probes Sunken(QSize s) {
  const int r = s.width() - 1, b = s.height() - 1;
  return {{r / 2, 0, kB}, {0, b / 2, kB}, {r, 0, kB}, {0, b, kB},
          {r / 2, b, kW}, {r, b / 2, kW}, {r, b, kW}};
}
Probes Flat(QSize s) {
  const int r = s.width() - 1, b = s.height() - 1;
  return {{r / 2, 0, kFaceC}, {0, b / 2, kFaceC}, {r / 2, b, kFaceC}, {r, b / 2, kFaceC},
          {0, 0, kFaceC},     {r, b, kFaceC},     {2, 2, kFaceC}};
}
// Dots on the frame (4, 4, W-4, H-4) where x + y is even; all sizes here
// have an even W + H, so the last pixel of the frame is a dot too.
Probes FocusDots(QSize s, bool shown) {
  const Shown dot = shown ? kDotted : kFaceC;
  return {{4, 4, dot}, {5, 4, kFaceC}, {s.width() - 5, s.height() - 5, dot}};
}

const QSize kSmall{10, 10};
const QSize kMain{73, 25};
const QSize kLarge{160, 60};

// Style 3 gradients: white less round(50 * y / H) per row; pressed, 223, 223,
// 216 less round(25 * i / H) on row H - i.
Probes XpNormal(QSize s) {
  if (s == kSmall) return Rows(s, {{1, Grey(250)}, {5, Grey(230)}, {8, Grey(215)}});
  if (s == kMain) return Rows(s, {{1, Grey(253)}, {12, Grey(231)}, {23, Grey(209)}});
  return Rows(s, {{1, Grey(254)}, {6, Grey(250)}, {30, Grey(230)}, {58, Grey(207)}});
}
Probes XpPressed(QSize s) {
  if (s == kSmall) {  // 2.5 per row: 5, 7.5 and 22.5 round to 5, 8 and 22
    return Rows(s, {{8, C(218, 218, 211)}, {7, C(215, 215, 208)}, {5, C(211, 211, 204)},
                    {1, C(201, 201, 194)}});
  }
  if (s == kMain) return Rows(s, {{23, C(221, 221, 214)}, {12, C(210, 210, 203)}, {1, C(199, 199, 192)}});
  return Rows(s, {{48, C(218, 218, 211)}, {36, C(213, 213, 206)}, {1, C(198, 198, 191)}});
}
// The middle row inside the ring.
Probes XpCentre(QSize s) { return {{s.width() / 2, s.height() / 2, s == kMain ? Grey(231) : Grey(230)}}; }
// No ring: the ring's pixels show the gradient.
Probes NoRing(QSize s) {
  const int h = s.height();
  return {{2, h / 2, s == kMain ? Grey(231) : Grey(230)}};
}

// Joins name parts (GCC 12 warns falsely on literal + std::string at -O3).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view p : parts) out.append(p);
  return out;
}

std::vector<FaceCase> Cases() {
  std::vector<FaceCase> cases;
  const auto add = [&](std::string name, int style, Look look, QSize size, Rings rings, Probes probes,
                       std::array<quint8, 3> flags) {
    name = Cat({name, "_", std::to_string(size.width()), "x", std::to_string(size.height())});
    cases.push_back({name, style, look, size, rings, std::move(probes), flags[0], flags[1], flags[2]});
  };
  for (const QSize s : {kSmall, kMain, kLarge}) {
    const Probes blackCorners = Corners(s, kB);
    add("Xp_Normal", 3, Look::Normal, s, Rings::Rgb, Join({XpNormal(s), Border(s, kDk), blackCorners, NoRing(s)}),
        {0, 0, 0});
    for (const Rings rings : {Rings::Rgb, Rings::System}) {
      const bool rgb = rings == Rings::Rgb;
      const std::string suffix = rgb ? "Rgb" : "System";
      const RingColours& focus = rgb ? kBlueRing : kHighlightRing;
      const RingColours& hover = rgb ? kRedRing : kHotRing;
      add(Cat({"Xp_Hover", suffix}), 3, Look::Hover, s, rings,
          Join({Ring(s, hover), XpCentre(s), Border(s, kDk), blackCorners}), {0, 1, 0});
      // Focused with the pointer away: the focus colour; no focus rectangle
      // in style 3 (row 4 keeps its gradient).
      add(Cat({"Xp_Focus", suffix}), 3, Look::Focus, s, rings,
          Join({Ring(s, focus), XpCentre(s), Border(s, kDk), blackCorners,
                {{s.width() / 2, 4, s == kSmall ? Grey(235) : s == kMain ? Grey(247) : Grey(252)}}}),
          {0, 0, 1});
      // Focused and under the pointer: the hover colour wins.
      add(Cat({"Xp_FocusHover", suffix}), 3, Look::FocusHover, s, rings,
          Join({Ring(s, hover), XpCentre(s), Border(s, kDk), blackCorners}), {0, 1, 1});
    }
    add("Xp_Pressed", 3, Look::Pressed, s, Rings::Rgb, Join({XpPressed(s), Border(s, kDk), blackCorners}),
        {1, 0, 1});
    // Entered with the right button held: Pressed holds the mask 2, which
    // style 3 draws pressed.
    add("Xp_RightEntry", 3, Look::RightEntry, s, Rings::Rgb, Join({XpPressed(s), Border(s, kDk), blackCorners}),
        {2, 1, 0});
    add("Xp_SpaceHeld", 3, Look::SpaceHeld, s, Rings::Rgb, Join({XpPressed(s), Border(s, kDk), blackCorners}),
        {1, 1, 1});
    add("Xp_Disabled", 3, Look::Disabled, s, Rings::Rgb,
        Join({{{s.width() / 2, s.height() / 2, C(231, 231, 224)}, {2, 2, C(231, 231, 224)}},
              Border(s, C(171, 171, 164)), Corners(s, C(183, 183, 176))}),
        {0, 0, 0});
  }

  // The frame styles: 0 standard, 1 and 2 flat, and values out of range.
  for (const int style : {0, 1, 2, 7, -1}) {
    const std::string n = Cat({"Style", style < 0 ? std::string("Minus1") : std::to_string(style)});
    const bool standard = style == 0;
    for (const QSize s : {kSmall, kMain, kLarge}) {
      if (s != kMain && style != 0 && style != 2) continue;
      const Probes rest = standard ? Raised(s) : Flat(s);
      add(Cat({n, "_Normal"}), style, Look::Normal, s, Rings::Rgb, Join({rest, FocusDots(s, false)}), {0, 0, 0});
      add(Cat({n, "_Hover"}), style, Look::Hover, s, Rings::Rgb, Join({Raised(s), FocusDots(s, false)}), {0, 1, 0});
      add(Cat({n, "_Focus"}), style, Look::Focus, s, Rings::Rgb, Join({rest, FocusDots(s, true)}), {0, 0, 1});
      add(Cat({n, "_FocusHover"}), style, Look::FocusHover, s, Rings::Rgb, Join({Raised(s), FocusDots(s, true)}),
          {0, 1, 1});
      add(Cat({n, "_Pressed"}), style, Look::Pressed, s, Rings::Rgb, Join({Sunken(s), FocusDots(s, true)}), {1, 0, 1});
      // Mask 2 is not the pressed look of a frame: the pointer over it raises it.
      add(Cat({n, "_RightEntry"}), style, Look::RightEntry, s, Rings::Rgb, Join({Raised(s), FocusDots(s, false)}),
          {2, 1, 0});
      add(Cat({n, "_SpaceHeld"}), style, Look::SpaceHeld, s, Rings::Rgb, Join({Sunken(s), FocusDots(s, true)}), {1, 1, 1});
      add(Cat({n, "_Disabled"}), style, Look::Disabled, s, Rings::Rgb, Join({rest, FocusDots(s, false)}), {0, 0, 0});
    }
  }
  return cases;
}

class FaceTable : public ClassicColors, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceTable, PixelsFollowTheDrawingRules) {
  const FaceCase& c = GetParam();
  PropertyBag bag;
  bag.SetText("caption", "");
  bag.SetInteger("buttonstyle", c.style);
  bag.SetBoolean("xpdefaultcolors", false);
  const bool rgb = c.rings == Rings::Rgb;
  bag.SetInteger("xpcolor_pressed", rgb ? 0x00FF0000 : static_cast<qint32>(0x8000000Du));
  bag.SetInteger("xpcolor_hover", rgb ? 0x000000FF : static_cast<qint32>(0x8000001Au));
  Host host(bag, c.size);
  ASSERT_EQ(host.button().size(), c.size);
  {
    LookDriver driver(host, c.look);
    XpB& b = host.button();
    ASSERT_EQ(b.Pressed(), c.pressed);
    ASSERT_EQ(b.MouseInside(), c.mouseInside);
    ASSERT_EQ(b.Focused(), c.focused);
    const QImage& f = host.face();
    ASSERT_EQ(f.size(), c.size);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(At(f, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllLooks, FaceTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The caption, compared with itself in the normal look: the machine's font
// decides its shape, the rules decide where it goes and in which colours.
struct CaptionCase {
  const char* name;
  int style;
  Look look;
  int shift;      // pixels right and down against the normal look
  bool embossed;  // highlight one pixel right and down, shadow in place
  friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

class CaptionTable : public ClassicColors, public ::testing::WithParamInterface<CaptionCase> {};

// Pixels of one colour inside the caption box widened by the one-pixel shift.
std::vector<QPoint> Ink(const XpB& b, Color colour) {
  const xpb::Rect r = b.CaptionRect();
  std::vector<QPoint> ink;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (xpb::GetPixel(b.FaceImage(), x, y) == colour) ink.push_back({x, y});
  return ink;
}

std::vector<QPoint> Moved(std::vector<QPoint> points, int d) {
  for (QPoint& p : points) p += QPoint(d, d);
  return points;
}

TEST_P(CaptionTable, CaptionMovesAndEmbossesByTheRules) {
  const CaptionCase& c = GetParam();
  PropertyBag bag;
  bag.SetText("caption", QString::fromUtf8("Ш&ar"));
  bag.SetInteger("buttonstyle", c.style);
  Host host(bag);
  ASSERT_TRUE(CaptionInsideContent(host.button()));
  const std::vector<QPoint> normal = Ink(host.button(), kBlack);
  ASSERT_GT(normal.size(), 20u);
  LookDriver driver(host, c.look);
  if (c.embossed) {
    EXPECT_TRUE(Ink(host.button(), kBlack).empty());
    const std::vector<QPoint> shadow = Ink(host.button(), Rgb(128, 128, 128));
    EXPECT_EQ(shadow, normal);
    // The highlight copy shows wherever the shadow copy does not cover it.
    std::vector<QPoint> highlight;
    for (const QPoint& p : Moved(normal, 1))
      if (std::find(normal.begin(), normal.end(), p) == normal.end()) highlight.push_back(p);
    EXPECT_EQ(Ink(host.button(), kWhite), highlight);
  } else {
    EXPECT_EQ(Ink(host.button(), kBlack), Moved(normal, c.shift));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, CaptionTable,
    ::testing::Values(CaptionCase{"XpHover", 3, Look::Hover, 0, false},
                      CaptionCase{"XpFocus", 3, Look::Focus, 0, false},
                      CaptionCase{"XpPressed", 3, Look::Pressed, 1, false},
                      CaptionCase{"XpSpaceHeld", 3, Look::SpaceHeld, 1, false},
                      CaptionCase{"XpRightEntry", 3, Look::RightEntry, 0, false},
                      CaptionCase{"XpDisabled", 3, Look::Disabled, 0, true},
                      CaptionCase{"StandardPressed", 0, Look::Pressed, 1, false},
                      CaptionCase{"FlatHover", 2, Look::Hover, 0, false},
                      CaptionCase{"FlatSpaceHeld", 1, Look::SpaceHeld, 1, false},
                      CaptionCase{"OutOfRangeRightEntry", 7, Look::RightEntry, 0, false},
                      CaptionCase{"StandardDisabled", 0, Look::Disabled, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The access key's character is underlined: with "&" the caption gains one
// straight run of text colour in a row below the letters, no wider than a
// letter, and nothing else changes.
class Underline : public ClassicColors {};

TEST_F(Underline, AccessKeyIsUnderlinedBelowTheLetters) {
  PropertyBag plain;
  plain.SetText("caption", "HHH");
  plain.SetInteger("buttonstyle", 0);
  PropertyBag marked = plain;
  marked.SetText("caption", "H&HH");
  Host a(plain), b(marked);
  ASSERT_EQ(a.button().CaptionRect(), b.button().CaptionRect());
  std::vector<QPoint> added;
  const std::vector<QPoint> before = Ink(a.button(), kBlack);
  for (const QPoint& p : Ink(b.button(), kBlack))
    if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
  ASSERT_FALSE(added.empty());
  int lowestLetterRow = 0;
  int leftmost = 1000;
  int rightmost = 0;
  for (const QPoint& p : before) {
    lowestLetterRow = std::max(lowestLetterRow, p.y());
    leftmost = std::min(leftmost, p.x());
    rightmost = std::max(rightmost, p.x());
  }
  const int row = added.front().y();
  EXPECT_GT(row, lowestLetterRow);
  for (std::size_t i = 0; i < added.size(); ++i) {
    EXPECT_EQ(added[i].y(), row);
    if (i > 0) {
      EXPECT_EQ(added[i].x(), added[i - 1].x() + 1);
    }
  }
  const int letter = (rightmost - leftmost + 1) / 3;
  EXPECT_GE(static_cast<int>(added.size()), letter - 2);
  EXPECT_LE(static_cast<int>(added.size()), letter + 2);
  // Under the second letter, not the first.
  EXPECT_GT(added.front().x(), leftmost + letter / 2);
  EXPECT_LT(added.back().x(), rightmost - letter / 2);
}

}  // namespace
}  // namespace xpbtest
