// Enter in the window: the calculation from any box or closed list, the
// focused button's own command on a button, the lists' picking unchanged.
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <tuple>

#include "testsupport/CaseName.h"
#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

// Presses Enter in a shown, active window wired to fake desktop services and judges the result by
// what reaches the fake opener: one URL means one command ran, none means the key started nothing.
// The shared fixture builds that window afresh for each test, and its helper moves the focus
// before sending the key. Parameterised tests cover the inputs and the buttons; the single tests
// cover typed list text, an open list, a held key, a disabled button and modifier keys.
struct EnterKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

constexpr EnterKey kReturn{"Return", Qt::Key_Return, Qt::NoModifier};
constexpr EnterKey kKeypadEnter{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier};

class EnterKeyTest : public ::testing::Test {
 protected:
  EnterKeyTest() { testing::ShowActive(form); }

  // Gives the control the focus and presses the key where the focus is.
  void PressIn(QWidget* control, const EnterKey& key) {
    // The key goes to whichever widget holds the focus afterwards, because an editable list passes
    // its focus on to its inner line edit.
    control->setFocus(Qt::TabFocusReason);
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
  }

  std::vector<QUrl> Opened() const { return desktop.opener.urls; }

  // Must stay declared before `form`, which is built from its services and has to be destroyed
  // first.
  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

class EnterInAnInputTest : public EnterKeyTest,
                           public ::testing::WithParamInterface<std::tuple<const char*, EnterKey>> {};

TEST_P(EnterInAnInputTest, RunsTheCalculationOnce) {
  const auto& [name, key] = GetParam();
  QWidget* control = form.Control(name);
  ASSERT_NE(control, nullptr);
  PressIn(control, key);
  ASSERT_EQ(Opened().size(), 1u) << desktop.notifier.messages.join("\n").toStdString();
  EXPECT_TRUE(testing::IsHandedSheet(Opened()[0], desktop.ReportPath()));
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

// Nine controls times two keys give 18 cases, named like "Text1_Return".
INSTANTIATE_TEST_SUITE_P(
    Inputs, EnterInAnInputTest,
    ::testing::Combine(::testing::Values("Text1", "Text2", "Text3", "Text4", "Combo5", "Combo4", "Combo2", "Combo3",
                                         "Combo1"),
                       ::testing::Values(kReturn, kKeypadEnter)),
    [](const auto& info) { return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

struct ButtonCase {
  const char* button;
  const char* scheme;  // of what the command hands to the desktop
};

class EnterOnAButtonTest : public EnterKeyTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EnterOnAButtonTest, PressesThatButton) {
  PressIn(form.Control(GetParam().button), kReturn);
  ASSERT_EQ(Opened().size(), 1u);
  // The scheme tells the commands apart: a "file" URL from XpB2 would mean that Enter had run the
  // calculation instead of the button's own command.
  EXPECT_EQ(Opened()[0].scheme(), GetParam().scheme);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EnterOnAButtonTest,
                         ::testing::Values(ButtonCase{"XpB1", "file"}, ButtonCase{"XpB2", "mailto"},
                                           ButtonCase{"XpB3", "https"}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(EnterKeyTest, EnterAfterTypingAnItemsTextNeitherSelectsNorInsertsIt) {
  form.Combo4->setFocus();
  // Selected text is replaced by the typing, so the box holds exactly "12", the text of the item
  // at row 1.
  form.Combo4->lineEdit()->selectAll();
  QTest::keyClicks(form.Combo4->lineEdit(), "12");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The command ran: it refuses a typed page count the derived boxes do not match.
  EXPECT_EQ(Opened().size() + std::size_t(desktop.notifier.messages.size()), 1u);
  // An editable QComboBox may by itself answer Return by selecting the matching item or inserting
  // the text; index 0 and 14 items show that neither happened.
  EXPECT_EQ(form.Combo4->currentIndex(), 0);
  EXPECT_EQ(form.Combo4->currentText(), "12");
  EXPECT_EQ(form.Combo4->count(), 14);
  EXPECT_EQ(form.Text5->text(), "1");  // "12" would give 2 and 1,5
  EXPECT_EQ(form.Text6->text(), "1");
}

TEST_F(EnterKeyTest, ReturnInTheOpenListPicksAndDoesNotCalculate) {
  form.Combo4->setFocus();
  form.Combo4->showPopup();
  QAbstractItemView* view = form.Combo4->view();
  view->setCurrentIndex(view->model()->index(1, 0));
  // Sent to the list's view, not the box: Return picks row 1, "12", and the derived boxes follow
  // with 2 and 1,5.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(form.Combo4->currentText(), "12");
  EXPECT_EQ(form.Text5->text(), "2");
  EXPECT_EQ(form.Text6->text(), "1,5");
  EXPECT_TRUE(Opened().empty());
}

TEST_F(EnterKeyTest, AHeldKeyCalculatesOnce) {
  form.Text1->setFocus();
  for (bool repeat : {false, true, true}) {
    // Built by hand because keyClick cannot set the auto-repeat flag: one real press, then two
    // repeats with no release between them.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
    QApplication::sendEvent(form.Text1, &press);
  }
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(EnterKeyTest, ADisabledCalculateButtonIsNotRunByEnter) {
  // The focus stays in Text1, so this checks the window's route to the calculation rather than a
  // key press on the button.
  form.XpB1->SetEnabledCtrl(false);
  PressIn(form.Text1, kReturn);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(EnterKeyTest, EnterWithControlOrShiftDoesNothing) {
  PressIn(form.Text1, {"CtrlReturn", Qt::Key_Return, Qt::ControlModifier});
  PressIn(form.Combo1, {"ShiftEnter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier});
  // Both presses add to the same list, so one check at the end covers them.
  EXPECT_TRUE(Opened().empty());
}

}  // namespace
}  // namespace ui
