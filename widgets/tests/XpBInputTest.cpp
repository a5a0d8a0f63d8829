// The order of state changes, redraws and events for pointer, space bar,
// focus and access-key input. Each event is recorded with the flags and the
// number of redraws at the moment it is raised.
#include "ButtonTesting.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xpbtest {
namespace {

class Recorder {
 public:
  explicit Recorder(XpB& b) : b_(b), base_(b.RedrawCount()) {
    QObject::connect(&b, &XpB::Click, [this] { Add("Click"); });
    QObject::connect(&b, &XpB::KeyDown, [this](short k, short s) { Add("KeyDown", {k, s}); });
    QObject::connect(&b, &XpB::KeyUp, [this](short k, short s) { Add("KeyUp", {k, s}); });
    QObject::connect(&b, &XpB::MouseDown,
                     [this](short bt, short s, float x, float y) { Add("MouseDown", {bt, s, int(x), int(y)}); });
    QObject::connect(&b, &XpB::MouseMove,
                     [this](short bt, short s, float, float) { Add("MouseMove", {bt, s}); });
    QObject::connect(&b, &XpB::MouseUp,
                     [this](short bt, short s, float x, float y) { Add("MouseUp", {bt, s, int(x), int(y)}); });
    QObject::connect(&b, &XpB::MouseIn, [this](short s) { Add("MouseIn", {s}); });
    QObject::connect(&b, &XpB::MouseOut, [this](short s) { Add("MouseOut", {s}); });
  }

  // "Name(args) P.. M.. r.." with Pressed, MouseInside and redraws so far.
  std::vector<std::string> Take() {
    auto out = std::move(log_);
    log_.clear();
    return out;
  }
  int Redraws() const { return b_.RedrawCount() - base_; }

 private:
  void Add(const char* name, std::initializer_list<int> args = {}) {
    std::string s = name;
    s += "(";
    bool first = true;
    for (int a : args) {
      if (!first) s += ",";
      s += std::to_string(a);
      first = false;
    }
    s += ") P" + std::to_string(b_.Pressed()) + " M" + std::to_string(b_.MouseInside()) + " r" +
         std::to_string(Redraws());
    log_.push_back(s);
  }

  XpB& b_;
  int base_;
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

class Input : public ClassicColors {
 protected:
  void SetUp() override {
    ClassicColors::SetUp();
    host_ = std::make_unique<Host>(StoredSet(1));
    host_->MoveAway();
    rec_ = std::make_unique<Recorder>(host_->button());
  }
  void TearDown() override {
    rec_.reset();
    host_.reset();
    ClassicColors::TearDown();
  }
  XpB& button() { return host_->button(); }
  std::unique_ptr<Host> host_;
  std::unique_ptr<Recorder> rec_;
};

TEST_F(Input, EnteringMovingAndLeaving) {
  host_->MoveTo({10, 10});
  host_->MoveTo({12, 10});
  EXPECT_EQ(rec_->Take(), (Log{"MouseIn(0) P0 M1 r0", "MouseMove(0,0) P0 M1 r1",
                               "MouseMove(0,0) P0 M1 r1"}));
  host_->MoveAway();
  EXPECT_EQ(rec_->Take(), (Log{"MouseOut(0) P0 M0 r1", "MouseMove(0,0) P0 M0 r2"}));
  host_->MoveAway();
  EXPECT_TRUE(rec_->Take().empty());
}

TEST_F(Input, ClickIsRaisedBeforeMouseUpOnAReleaseOverTheButton) {
  host_->MoveTo({10, 10});
  rec_->Take();
  host_->Press({10, 10});
  EXPECT_EQ(button().Focused(), 1);
  // Focus arrives first (MouseInside 0, redraw), then the press (redraw).
  EXPECT_EQ(rec_->Take(), (Log{"MouseDown(1,0,10,10) P1 M0 r3"}));
  host_->Release({10, 10});
  EXPECT_EQ(rec_->Take(), (Log{"Click() P0 M0 r4", "MouseUp(1,0,10,10) P0 M0 r4"}));
  // The release left MouseInside at 0: the next move is an entry again.
  host_->MoveTo({12, 10});
  EXPECT_EQ(rec_->Take(), (Log{"MouseIn(0) P0 M1 r4", "MouseMove(0,0) P0 M1 r5"}));
}

TEST_F(Input, FocusTakenByThePressMakesTheNextMoveAnEntry) {
  host_->MoveTo({10, 10});
  host_->Press({10, 10});
  ASSERT_EQ(button().MouseInside(), 0);
  rec_->Take();
  host_->MoveTo({11, 10});
  EXPECT_EQ(rec_->Take(), (Log{"MouseIn(0) P1 M1 r3", "MouseMove(1,0) P1 M1 r4"}));
  host_->Release({11, 10});
}

TEST_F(Input, LeavingWithTheButtonHeldDropsThePressedLookAndComingBackRestoresIt) {
  host_->MoveTo({10, 10});
  host_->Press({10, 10});
  host_->MoveTo({11, 10});
  rec_->Take();
  host_->MoveTo({-10, 10});
  EXPECT_EQ(rec_->Take(), (Log{"MouseOut(0) P0 M0 r4", "MouseMove(1,0) P0 M0 r5"}));
  EXPECT_EQ(At(host_->face(), 3, 12), C(231, 231, 231));  // normal gradient
  host_->MoveTo({-12, 10});
  EXPECT_TRUE(rec_->Take().empty());  // away from it the control sees nothing
  host_->MoveTo({10, 10});
  EXPECT_EQ(rec_->Take(), (Log{"MouseIn(0) P1 M1 r5", "MouseMove(1,0) P1 M1 r6"}));
  EXPECT_EQ(At(host_->face(), 3, 12), C(210, 210, 203));  // pressed gradient
  host_->Release({10, 10});
  EXPECT_EQ(rec_->Take(), (Log{"Click() P0 M0 r7", "MouseUp(1,0,10,10) P0 M0 r7"}));
}

TEST_F(Input, ReleaseAwayFromTheButtonDoesNotClick) {
  host_->MoveTo({10, 10});
  host_->Press({10, 10});
  host_->MoveTo({11, 10});
  host_->MoveTo({-10, 10});
  rec_->Take();
  host_->Release({-10, 10});
  EXPECT_TRUE(rec_->Take().empty());
  EXPECT_EQ(button().Pressed(), 0);
}

TEST_F(Input, PressThatBeganElsewhereClicksWhenReleasedOverTheButton) {
  host_->PressAway();
  host_->MoveTo({10, 10});
  host_->MoveTo({11, 10});
  host_->Release({11, 10});
  EXPECT_EQ(rec_->Take(), (Log{"MouseIn(0) P1 M1 r0", "MouseMove(1,0) P1 M1 r1",
                               "MouseMove(1,0) P1 M1 r1", "Click() P0 M0 r2",
                               "MouseUp(1,0,11,10) P0 M0 r2"}));
}

TEST_F(Input, RightButtonReleaseClearsTheFlagsWithoutRedrawOrClick) {
  host_->MoveTo({10, 10});
  host_->Press({10, 10}, Qt::RightButton);
  rec_->Take();
  const int redraws = rec_->Redraws();
  host_->Release({10, 10}, Qt::RightButton);
  EXPECT_EQ(rec_->Take(), (Log{"MouseUp(2,0,10,10) P0 M0 r" + std::to_string(redraws)}));
}

void SendKey(XpB& b, QEvent::Type type, bool autoRepeat = false) {
  QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
  QCoreApplication::sendEvent(&b, &e);
}

TEST_F(Input, SpaceBarPressesOnceAndClicksOnRelease) {
  button().setFocus();
  rec_->Take();
  const int before = rec_->Redraws();
  SendKey(button(), QEvent::KeyPress);
  SendKey(button(), QEvent::KeyRelease, true);  // the desktop's auto-repeat
  SendKey(button(), QEvent::KeyPress, true);
  const std::string r1 = " r" + std::to_string(before + 1);
  EXPECT_EQ(rec_->Take(), (Log{"KeyDown(32,0) P1 M1" + r1, "KeyDown(32,0) P1 M1" + r1}));
  SendKey(button(), QEvent::KeyRelease);
  const std::string r3 = " r" + std::to_string(before + 3);
  EXPECT_EQ(rec_->Take(),
            (Log{"Click() P0 M0" + r3, "MouseUp(1,0,0,0) P0 M0" + r3, "KeyUp(32,0) P0 M0" + r3}));
  EXPECT_EQ(At(host_->face(), 1, 12), C(140, 170, 230));  // back to the focus ring
}

TEST_F(Input, OtherKeysOnlyRaiseKeyDownAndKeyUp) {
  button().setFocus();
  const int before = rec_->Redraws();
  QTest::keyClick(&button(), Qt::Key_A, Qt::ShiftModifier);
  const std::string r = " r" + std::to_string(before);
  EXPECT_EQ(rec_->Take(), (Log{"KeyDown(16,1) P0 M0" + r, "KeyDown(65,1) P0 M0" + r,
                               "KeyUp(65,1) P0 M0" + r, "KeyUp(16,0) P0 M0" + r}));
}

TEST_F(Input, FocusClearsTheHoverAndLosingItClearsEverything) {
  host_->MoveTo({10, 10});
  ASSERT_EQ(button().MouseInside(), 1);
  button().setFocus();
  EXPECT_EQ(button().MouseInside(), 0);
  EXPECT_EQ(button().Focused(), 1);
  EXPECT_EQ(At(host_->face(), 1, 12), C(140, 170, 230));
  SendKey(button(), QEvent::KeyPress);
  ASSERT_EQ(button().Pressed(), 1);
  button().clearFocus();
  EXPECT_EQ(button().Focused(), 0);
  EXPECT_EQ(button().Pressed(), 0);
  EXPECT_EQ(button().MouseInside(), 0);
  EXPECT_EQ(At(host_->face(), 1, 12), C(231, 231, 231));
}

TEST_F(Input, AccessKeyClicksOnlyWhenEnabled) {
  button().SetCaption(QString::fromUtf8("&Да"));
  const auto altDe = [this] {
    QTest::sendKeyEvent(QTest::Click, &host_->window(), Qt::Key(0x0414), QString::fromUtf8("Д"),
                        Qt::AltModifier);
  };
  altDe();
  EXPECT_EQ(rec_->Take(), (Log{"Click() P0 M0 r1"}));
  button().SetEnabledCtrl(false);
  altDe();
  EXPECT_TRUE(rec_->Take().empty());
}

TEST_F(Input, NoPointerGrabIsLeftBehind) {
  host_->MoveTo({10, 10});
  host_->Press({10, 10});
  host_->MoveTo({-10, 10});
  host_->Release({-10, 10});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  host_->MoveTo({10, 10});
  host_->Release({10, 10});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

}  // namespace
}  // namespace xpbtest
