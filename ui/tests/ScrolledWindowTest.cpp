// A window larger than the screen's available area is shown in a frame of that
// size with scroll bars, and each control that takes the focus comes into view;
// a window that fits is shown as it is.
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>

#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/ScrolledWindow.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

struct FrameCase {
  QSize available;
  std::optional<QSize> frame;  // nothing: the window is shown as it is
};

class ScrolledFrameSizeTest : public ::testing::TestWithParam<FrameCase> {};

// The 652 x 574 window, scroll bars 14 pixels thick.
TEST_P(ScrolledFrameSizeTest, AnAxisTooSmallTakesTheAreaAndTheOtherMakesRoomForTheScrollBar) {
  EXPECT_EQ(ScrolledFrameSize({652, 574}, GetParam().available, 14), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, ScrolledFrameSizeTest,
    ::testing::Values(FrameCase{{1280, 1024}, std::nullopt},  // 100 % on 1280 x 1024
                      FrameCase{{652, 574}, std::nullopt},    // exactly the window
                      FrameCase{{640, 512}, QSize(640, 512)},  // 200 % on 1280 x 1024: both axes
                      FrameCase{{960, 516}, QSize(666, 516)},  // 200 % on 1920 x 1080 with a panel: height only
                      FrameCase{{660, 500}, QSize(660, 500)},  // no room for the bar: the area's width
                      FrameCase{{600, 900}, QSize(600, 588)},  // width only
                      FrameCase{{651, 574}, QSize(651, 574)}),
    [](const auto& info) {
      return "Area" + std::to_string(info.param.available.width()) + "x" + std::to_string(info.param.available.height());
    });

class ScrolledWindowTest : public ::testing::Test {
 protected:
  // The control's place in the frame's view, in the view's pixels.
  QRect InView(const ScrolledWindow& frame, const QWidget& control) const {
    return {control.mapTo(frame.viewport(), QPoint(0, 0)), control.size()};
  }

  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

TEST_F(ScrolledWindowTest, AWindowThatFitsIsShownAsItIs) {
  const WindowOnScreen shown(form, QRect(0, 0, 1280, 1024));
  EXPECT_EQ(shown.frame(), nullptr);
  EXPECT_TRUE(form.isWindow());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.size(), QSize(652, 574));
}

TEST_F(ScrolledWindowTest, AWindowLargerThanTheAreaIsShownInAFrameOfTheAreaWithScrollBars) {
  {
    const WindowOnScreen shown(form, QRect(0, 0, 640, 512));
    ScrolledWindow* frame = shown.frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->frameGeometry(), QRect(0, 0, 640, 512));  // with its title bar and borders
    EXPECT_EQ(frame->windowTitle(), form.windowTitle());
    EXPECT_FALSE(form.isWindow());
    EXPECT_EQ(form.window(), frame);
    EXPECT_EQ(form.size(), QSize(652, 574));  // the make-up keeps its size, and so every place
    EXPECT_EQ(form.XpB3->geometry(), QRect(528, 546, 70, 22));
    EXPECT_GT(frame->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(frame->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(frame->focusWidget(), form.Text1);  // the focus it had before
  }
  EXPECT_EQ(form.parentWidget(), nullptr);  // handed back, not deleted with the frame
}

// Where only one axis is too small, the frame fills the area along it and
// stands in the middle of the area along the other.
class FramePlaceTest : public ScrolledWindowTest, public ::testing::WithParamInterface<QRect> {};

TEST_P(FramePlaceTest, TheFrameStandsInTheMiddleOfTheArea) {
  const QRect area = GetParam();
  const WindowOnScreen shown(form, area);
  ASSERT_NE(shown.frame(), nullptr);
  const QRect frame = shown.frame()->frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
  EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
}

INSTANTIATE_TEST_SUITE_P(Areas, FramePlaceTest,
                         ::testing::Values(QRect(100, 50, 600, 900), QRect(100, 50, 1200, 500)),
                         [](const auto& info) { return std::string(info.index == 0 ? "TooNarrow" : "TooLow"); });

TEST_F(ScrolledWindowTest, TabBringsEveryControlIntoViewAndTheBottomRowLast) {
  const WindowOnScreen shown(form, QRect(0, 0, 640, 512));
  ScrolledWindow& frame = *shown.frame();
  testing::ShowActive(frame);
  form.Text1->setFocus(Qt::TabFocusReason);
  QStringList visited;
  for (int i = 0; i < 12; ++i) {
    QWidget* control = QApplication::focusWidget();
    while (control != nullptr && control->parentWidget() != &form) control = control->parentWidget();
    ASSERT_NE(control, nullptr);
    visited << control->objectName();
    EXPECT_TRUE(frame.viewport()->rect().contains(InView(frame, *control))) << control->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (QStringList{"Text1", "Text2", "Text3", "Combo5", "Combo4", "Combo2", "Combo3", "Combo1", "Text4",
                                  "XpB1", "XpB2", "XpB3"}));
  // Round to the first box again: back at the top left.
  EXPECT_EQ(QApplication::focusWidget(), form.Text1);
  EXPECT_TRUE(frame.viewport()->rect().contains(InView(frame, *form.Text1)));
}

TEST_F(ScrolledWindowTest, AControlFocusedByTheProgramComesIntoView) {
  const WindowOnScreen shown(form, QRect(0, 0, 640, 512));
  ScrolledWindow& frame = *shown.frame();
  testing::ShowActive(frame);
  ASSERT_FALSE(frame.viewport()->rect().contains(InView(frame, *form.XpB2)));  // below the view at first
  form.XpB2->setFocus(Qt::OtherFocusReason);  // as a message naming a field focuses it
  EXPECT_TRUE(frame.viewport()->rect().contains(InView(frame, *form.XpB2)));
  form.Combo5->lineEdit()->setFocus(Qt::OtherFocusReason);  // a list's edit box: the whole list
  EXPECT_TRUE(frame.viewport()->rect().contains(InView(frame, *form.Combo5)));
}

TEST_F(ScrolledWindowTest, ClosingTheFrameClosesTheWindow) {
  const WindowOnScreen shown(form, QRect(0, 0, 640, 512));
  ScrolledWindow& frame = *shown.frame();
  EXPECT_TRUE(frame.close());
  EXPECT_FALSE(frame.isVisible());
  EXPECT_FALSE(form.isVisible());
}

// A window that refuses to close, as the calculator's does until a
// calculation under way has stopped: its frame stays open with it.
class RefusingWindow final : public QWidget {
 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(ScrolledWindowFrame, StaysOpenWhenTheWindowRefusesToClose) {
  RefusingWindow window;
  window.resize(652, 574);
  const WindowOnScreen shown(window, QRect(0, 0, 640, 512));
  ScrolledWindow* frame = shown.frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace ui
