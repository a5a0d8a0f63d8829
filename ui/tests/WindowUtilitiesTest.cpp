// Centring arithmetic, pixel rounding and the page list's drop-down height.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "ui/Module2.h"
#include "ui/PickCombo.h"
#include "ui/WindowLayout.h"

namespace ui {
namespace {

struct CentreCase {
  QSize available;  // pixels
  QSize outer;      // twips
  QPoint expected;  // twips
};

// "652x574"
std::string SizeName(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

class CenteredPositionTest : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CenteredPositionTest, HalfTheAreaLessHalfTheWindowRoundedHalfToEven) {
  const CentreCase& c = GetParam();
  EXPECT_EQ(CenteredPositionTwips(c.available, c.outer, 15, 15), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, CenteredPositionTest,
    ::testing::Values(CentreCase{{1024, 768}, {9780, 8610}, {2790, 1455}},
                      // 7672.5 - 4890 = 2782.5 goes down to the even 2782; 5752.5 - 4305 = 1447.5 up to 1448.
                      CentreCase{{1023, 767}, {9780, 8610}, {2782, 1448}},
                      // Half of an odd outer size: 7680 - 4890.5 = 2789.5 goes up to 2790.
                      CentreCase{{1024, 768}, {9781, 8610}, {2790, 1455}},
                      // A window larger than the area goes above and left of the corner.
                      CentreCase{{600, 400}, {9780, 8610}, {-390, -1305}}),
    [](const auto& info) {
      return "Area" + SizeName(info.param.available) + "_Window" + SizeName(info.param.outer) + "Twips";
    });

TEST(TwipsToPixels, DividesByFifteenHalvesToEven) {
  EXPECT_EQ(TwipsToPixels(8610), 574);
  EXPECT_EQ(TwipsToPixels(22), 1);   // 1.47
  EXPECT_EQ(TwipsToPixels(23), 2);   // 1.53
  EXPECT_EQ(TwipsToPixels(7, 2), 4);  // 3.5
  EXPECT_EQ(TwipsToPixels(5, 2), 2);  // 2.5
  EXPECT_EQ(TwipsToPixels(-5, 2), -2);
}

TEST(CenterOnScreen, MovesTheWindowToTheMiddleOfTheAvailableArea) {
  QWidget window;
  window.resize(652, 574);
  CenterOnScreen(window);
  const QSize area = QGuiApplication::primaryScreen()->availableSize();
  const QSize outer = window.frameGeometry().size();
  const QPoint twips = CenteredPositionTwips(area, outer * 15, 15, 15);
  EXPECT_EQ(window.pos(), QPoint(TwipsToPixels(twips.x()), TwipsToPixels(twips.y())));
  EXPECT_EQ(window.size(), QSize(652, 574));
}

struct ReachCase {
  QPoint centred;  // frame's top-left, pixels
  QSize outer;     // pixels
  QRect area;      // the screen's available area
  QPoint expected;
};

class KeepFrameCornerInAreaTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(KeepFrameCornerInAreaTest, MovesOnlyAnAxisOnWhichTheWindowIsLarger) {
  const ReachCase& c = GetParam();
  EXPECT_EQ(KeepFrameCornerInArea(c.centred, c.outer, c.area), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KeepFrameCornerInAreaTest,
    ::testing::Values(
        // Fits: the centred place stays, even exactly as tall as the area.
        ReachCase{{74, 0}, {652, 600}, {0, 0, 800, 600}, {74, 0}},
        // Fits, though the centring ignores a panel at the top: unchanged.
        ReachCase{{186, 50}, {652, 574}, {0, 100, 1024, 668}, {186, 50}},
        // 1280 x 1024 at 200 %: larger both ways, the corner goes to the area's.
        ReachCase{{-7, -62}, {654, 636}, {0, 0, 640, 512}, {0, 0}},
        ReachCase{{-7, -62}, {654, 636}, {0, 28, 640, 484}, {0, 28}},
        // Only too tall: the left stays centred.
        ReachCase{{186, -50}, {652, 600}, {0, 0, 1024, 500}, {186, 0}},
        // Only too wide.
        ReachCase{{-24, 97}, {700, 574}, {0, 0, 652, 768}, {0, 97}},
        // A screen right of the primary one.
        ReachCase{{-38, -16}, {1100, 800}, {1280, 0, 1024, 768}, {1280, 0}}),
    [](const auto& info) {
      const QRect& area = info.param.area;
      return "Window" + SizeName(info.param.outer) + "_Area" + SizeName(area.size()) + "At" +
             std::to_string(area.x()) + "_" + std::to_string(area.y());
    });

TEST(CenterOnScreen, KeepsTheCornerOfAWindowLargerThanTheAreaOnTheScreen) {
  QWidget window;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  window.resize(area.width() + 300, area.height() + 200);
  CenterOnScreen(window);
  EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
  EXPECT_EQ(window.size(), QSize(area.width() + 300, area.height() + 200));
}

TEST(FitDropDownToItems, ShowsAsManyRowsAsTheListHoldsAndKeepsPlaceAndSize) {
  QWidget window;
  PickCombo list(&window);
  list.setGeometry(240, 33, 57, 21);
  for (int i = 0; i < 11; ++i) list.addItem(QString::number(i));
  FitDropDownToItems(list);
  EXPECT_EQ(list.maxVisibleItems(), 11);
  EXPECT_EQ(list.geometry(), QRect(240, 33, 57, 21));
}

}  // namespace
}  // namespace ui
