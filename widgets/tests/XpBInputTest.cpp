// The order of state changes, redraws and events for pointer, space bar,
// focus and access-key input. Each event is recorded with the flags and the
// number of redraws at the moment it is raised.
#include "ButtonTesting.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace xpbtest {
namespace {

// Drives a button through simulated pointer, key and focus input and compares the events it raises
// with exact log entries. In "MouseMove(1,0) P1 M1 r4", P is Pressed, M is MouseInside and r the
// redraws since the Recorder was made. The arguments carry button bits (1 left, 2 right, 4 middle)
// and modifier bits (1 Shift, 2 Ctrl). Take() hands over the entries gathered so far, so a test
// can drop those of its preparation, while the redraw count runs on. The Input tests check one
// rule each; the EventOrder cases replay whole sequences on a new Host.
class Input : public ClassicColors {
 protected:
  void SetUp() override {
    ClassicColors::SetUp();
    host_ = std::make_unique<Host>(StoredSet(1));
    // The pointer leaves before the Recorder exists, so each log starts at r0 with the first move
    // onto the button as an entry.
    host_->MoveAway();
    rec_ = std::make_unique<Recorder>(host_->button());
  }
  void TearDown() override {
    // The recorder goes before the host whose button it was built on, and both are gone before the
    // base class's TearDown runs.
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
  // MouseIn still shows r0 because the entry is redrawn after the event; the second move changes
  // no state and adds no redraw.
  EXPECT_EQ(rec_->Take(), (Log{"MouseIn(0) P0 M1 r0", "MouseMove(0,0) P0 M1 r1",
                               "MouseMove(0,0) P0 M1 r1"}));
  // MouseOut is raised with M already 0 but before the redraw, and the move that caused the
  // leaving is still reported after it. A further move outside gives nothing.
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
  // MouseIn already shows P1, as the left button is still held; only the redraw from r3 to r4
  // comes after the event.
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
  // Row 12 of the normal gradient is 255 - 2 * 12 = 231.
  EXPECT_EQ(At(host_->face(), 3, 12), C(231, 231, 231));  // normal gradient
  host_->MoveTo({-12, 10});
  EXPECT_TRUE(rec_->Take().empty());  // away from it the control sees nothing
  host_->MoveTo({10, 10});
  EXPECT_EQ(rec_->Take(), (Log{"MouseIn(0) P1 M1 r5", "MouseMove(1,0) P1 M1 r6"}));
  // Row 12 is 13 rows up from 25, so the pressed gradient gives 223 - 13 = 210 and 216 - 13 = 203.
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
  // Pressed was already cleared on leaving, so the release has nothing left to undo.
  EXPECT_EQ(button().Pressed(), 0);
}

TEST_F(Input, PressThatBeganElsewhereClicksWhenReleasedOverTheButton) {
  // The button never gets this press, so there is no MouseDown and no focus change. Pressed comes
  // from the held buttons at entry, and the release redraws only once more, to r2.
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
  // Read after the press, so that the expected entry proves that the release itself adds no
  // redraw.
  const int redraws = rec_->Redraws();
  host_->Release({10, 10}, Qt::RightButton);
  EXPECT_EQ(rec_->Take(), (Log{"MouseUp(2,0,10,10) P0 M0 r" + std::to_string(redraws)}));
}

// Builds the event by hand to control the auto-repeat flag. It goes straight to the button, and
// sendEvent returns only after it is handled, so the event can live on the stack.
void SendKey(XpB& b, QEvent::Type type, bool autoRepeat = false) {
  QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
  QCoreApplication::sendEvent(&b, &e);
}

TEST_F(Input, SpaceBarPressesOnceAndClicksOnRelease) {
  button().setFocus();
  rec_->Take();
  // Taking the focus redraws too, so the count is read after it and the expectations are relative.
  const int before = rec_->Redraws();
  SendKey(button(), QEvent::KeyPress);
  SendKey(button(), QEvent::KeyRelease, true);  // the desktop's auto-repeat
  SendKey(button(), QEvent::KeyPress, true);
  const std::string r1 = " r" + std::to_string(before + 1);
  // Two entries for three events: the auto-repeat release is swallowed, and the repeated press
  // raises KeyDown without another redraw. The space bar sets MouseInside although the pointer is
  // away.
  EXPECT_EQ(rec_->Take(), (Log{"KeyDown(32,0) P1 M1" + r1, "KeyDown(32,0) P1 M1" + r1}));
  SendKey(button(), QEvent::KeyRelease);
  const std::string r3 = " r" + std::to_string(before + 3);
  // The release redraws twice before Click, from before + 1 to before + 3. MouseUp is raised as
  // for the left button at 0, 0, and KeyUp comes last.
  EXPECT_EQ(rec_->Take(),
            (Log{"Click() P0 M0" + r3, "MouseUp(1,0,0,0) P0 M0" + r3, "KeyUp(32,0) P0 M0" + r3}));
  EXPECT_EQ(At(host_->face(), 1, 12), C(140, 170, 230));  // back to the focus ring
}

TEST_F(Input, OtherKeysOnlyRaiseKeyDownAndKeyUp) {
  button().setFocus();
  const int before = rec_->Redraws();
  // QTest sends Shift as a key of its own around the letter: 16 is Shift and 65 is A. The last
  // KeyUp has modifier 0 because Shift is already up.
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
  // The space bar sets Pressed without the pointer, so that losing the focus has a pressed state
  // to clear.
  SendKey(button(), QEvent::KeyPress);
  ASSERT_EQ(button().Pressed(), 1);
  button().clearFocus();
  EXPECT_EQ(button().Focused(), 0);
  EXPECT_EQ(button().Pressed(), 0);
  EXPECT_EQ(button().MouseInside(), 0);
  // Column 1 shows the plain gradient again, so neither the hover nor the focus ring is left.
  EXPECT_EQ(At(host_->face(), 1, 12), C(231, 231, 231));
}

TEST_F(Input, AccessKeyClicksOnlyWhenEnabled) {
  button().SetCaption(QString::fromUtf8("&Да"));
  // The ampersand makes Д the access key, and 0x0414 is its code point, which Qt uses as the key
  // value. The keys go to the window, not to the button, because the window resolves shortcuts.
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
  // This second release has no press before it, and it must not leave a grab either.
  host_->MoveTo({10, 10});
  host_->Release({10, 10});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Whole input sequences on XpB1 (73 x 25, pointer away, focus elsewhere),
// with the log each must give. Pointer positions are in button pixels.
struct OrderCase {
  const char* name;
  // May be null, in which case the case starts from the plain state; actions is called unchecked
  // and must be set.
  std::function<void(Host&)> setup;
  std::function<void(Host&)> actions;
  Log expected;
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class EventOrder : public ClassicColors, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(EventOrder, EventsComeInTheOrderOfTheSteps) {
  const OrderCase& c = GetParam();
  Host host(StoredSet(1));
  host.MoveAway();
  if (c.setup) c.setup(host);
  // Made after the setup, so the events and redraws of setup, such as those of setFocus(), stay
  // out of the log and counts start at r0.
  Recorder rec(host.button());
  c.actions(host);
  EXPECT_EQ(rec.Take(), c.expected);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

const QPoint kAt{10, 10};
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;

// Moves first, so each log opens with an entry, and keeps the modifiers for all three steps, so
// each event should report the same ones.
void Click(Host& h, Qt::MouseButton b, Qt::KeyboardModifiers m = {}) {
  h.MoveTo(kAt, m);
  h.Press(kAt, b, m);
  h.Release(kAt, b, m);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, EventOrder,
    ::testing::Values(
        // Entry redraws after MouseIn; the press takes the focus first
        // (MouseInside 0, redraw), then draws pressed; the release redraws,
        // clicks, then raises MouseUp.
        OrderCase{"LeftClick", nullptr, [](Host& h) { Click(h, Qt::LeftButton); },
                  {"MouseIn(0) P0 M1 r0", "MouseMove(0,0) P0 M1 r1", "MouseDown(1,0,10,10) P1 M0 r3",
                   "Click() P0 M0 r4", "MouseUp(1,0,10,10) P0 M0 r4"}},
        OrderCase{"CtrlLeftClick", nullptr, [](Host& h) { Click(h, Qt::LeftButton, kCtrl); },
                  {"MouseIn(2) P0 M1 r0", "MouseMove(0,2) P0 M1 r1", "MouseDown(1,2,10,10) P1 M0 r3",
                   "Click() P0 M0 r4", "MouseUp(1,2,10,10) P0 M0 r4"}},
        // Other buttons: no pressed look, no Click, the release clears the
        // flags without a redraw.
        OrderCase{"RightClick", nullptr, [](Host& h) { Click(h, Qt::RightButton); },
                  {"MouseIn(0) P0 M1 r0", "MouseMove(0,0) P0 M1 r1", "MouseDown(2,0,10,10) P0 M0 r2",
                   "MouseUp(2,0,10,10) P0 M0 r2"}},
        OrderCase{"ShiftMiddleClick", nullptr, [](Host& h) { Click(h, Qt::MiddleButton, kShift); },
                  {"MouseIn(1) P0 M1 r0", "MouseMove(0,1) P0 M1 r1", "MouseDown(4,1,10,10) P0 M0 r2",
                   "MouseUp(4,1,10,10) P0 M0 r2"}},
        OrderCase{"InAndOutWithShift", nullptr,
                  [](Host& h) {
                    h.MoveTo(kAt, kShift);
                    h.MoveTo({12, 10}, kShift);
                    h.MoveAway(kShift);
                    // The second move away finds the pointer already outside and must add no
                    // entry.
                    h.MoveAway(kShift);
                  },
                  {"MouseIn(1) P0 M1 r0", "MouseMove(0,1) P0 M1 r1", "MouseMove(0,1) P0 M1 r1",
                   "MouseOut(1) P0 M0 r1", "MouseMove(0,1) P0 M0 r2"}},
        OrderCase{"LeftHeldOutAndBack", nullptr,
                  [](Host& h) {
                    // The redraws are 1 for the entry, 2 for the focus, 3 for the press, 4 for the
                    // new entry, 5 for leaving, 6 for coming back and 7 for the release.
                    h.MoveTo(kAt);
                    h.Press(kAt);
                    h.MoveTo({11, 10});
                    h.MoveTo({-10, 10});
                    // This move adds nothing to the log, since the pointer was already off the
                    // button.
                    h.MoveTo({-12, 10});
                    h.MoveTo(kAt);
                    h.Release(kAt);
                  },
                  {"MouseIn(0) P0 M1 r0", "MouseMove(0,0) P0 M1 r1", "MouseDown(1,0,10,10) P1 M0 r3",
                   "MouseIn(0) P1 M1 r3", "MouseMove(1,0) P1 M1 r4", "MouseOut(0) P0 M0 r4",
                   "MouseMove(1,0) P0 M0 r5", "MouseIn(0) P1 M1 r5", "MouseMove(1,0) P1 M1 r6",
                   "Click() P0 M0 r7", "MouseUp(1,0,10,10) P0 M0 r7"}},
        // Entered with the right button held: Pressed takes the mask.
        OrderCase{"RightHeldEntry", nullptr,
                  [](Host& h) {
                    h.PressAway(Qt::RightButton);
                    h.MoveTo(kAt);
                    // Unlike a left release, this one clears P2 and M1 with the count still at r1
                    // and raises no Click.
                    h.Release(kAt, Qt::RightButton);
                  },
                  {"MouseIn(0) P2 M1 r0", "MouseMove(2,0) P2 M1 r1", "MouseUp(2,0,10,10) P0 M0 r1"}},
        // A press on the window's background, released over the button.
        OrderCase{"LeftFromBackground", nullptr,
                  [](Host& h) {
                    h.PressAway();
                    h.MoveTo(kAt);
                    h.Release(kAt);
                  },
                  {"MouseIn(0) P1 M1 r0", "MouseMove(1,0) P1 M1 r1", "Click() P0 M0 r2",
                   "MouseUp(1,0,10,10) P0 M0 r2"}},
        // A press that a control takes (a text box selecting text) keeps its
        // moves and its release: the button sees neither.
        OrderCase{"FromTextBox", nullptr,
                  [](Host& h) {
                    h.PressInTextBox();
                    h.MoveTo(kAt);
                    h.MoveTo({12, 10});
                    h.Release({12, 10});
                  },
                  {}},
        OrderCase{"FromTextBoxAndBack", nullptr,
                  [](Host& h) {
                    h.PressInTextBox();
                    // The text box still holds the mouse, so this move is not logged; the same
                    // move after the release is an ordinary entry with no button held.
                    h.MoveTo(kAt);
                    h.ReleaseInTextBox();
                    h.MoveTo(kAt);
                  },
                  {"MouseIn(0) P0 M1 r0", "MouseMove(0,0) P0 M1 r1"}},
        OrderCase{"ShiftSpace", [](Host& h) { h.button().setFocus(); },
                  [](Host& h) {
                    // Shift arrives as key 16 before the space bar and leaves after it, so Click
                    // and MouseUp fall between the two, and MouseUp carries modifier 1.
                    QTest::keyPress(&h.button(), Qt::Key_Space, kShift);
                    QTest::keyRelease(&h.button(), Qt::Key_Space, kShift);
                  },
                  {"KeyDown(16,1) P0 M0 r0", "KeyDown(32,1) P1 M1 r1", "Click() P0 M0 r3",
                   "MouseUp(1,1,0,0) P0 M0 r3", "KeyUp(32,1) P0 M0 r3", "KeyUp(16,0) P0 M0 r3"}},
        OrderCase{"CtrlLetter", [](Host& h) { h.button().setFocus(); },
                  [](Host& h) { QTest::keyClick(&h.button(), Qt::Key_W, kCtrl); },
                  {"KeyDown(17,2) P0 M0 r0", "KeyDown(87,2) P0 M0 r0", "KeyUp(87,2) P0 M0 r0",
                   "KeyUp(17,0) P0 M0 r0"}},
        OrderCase{"DisabledSeesNothing", [](Host& h) { h.button().SetEnabledCtrl(false); },
                  [](Host& h) {
                    // Tries a direct click, a press carried in from the background and the space
                    // bar in turn, as each reaches Click by a different path on an enabled button.
                    Click(h, Qt::LeftButton);
                    h.PressAway();
                    h.MoveTo(kAt);
                    h.Release(kAt);
                    QTest::keyClick(&h.button(), Qt::Key_Space);
                  },
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xpbtest
