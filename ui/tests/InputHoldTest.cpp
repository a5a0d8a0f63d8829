// While the progress of a sheet shows, the window shows the order being
// written: no key, no input method, no edit of assistive technology and no
// drop-down changes it, and Enter, however often, does not cancel the sheet.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Includes the derived boxes Text5 and Text6, so a change that reaches the order only through a
// handler is noticed too.
constexpr const char* kOrderControls[] = {"Text1",  "Text2",  "Text3",  "Text4",  "Text5", "Text6",
                                          "Combo1", "Combo2", "Combo3", "Combo4", "Combo5"};

// The texts of the window's order, control by control.
QStringList OrderShown(const Form1& form) {
  QStringList texts;
  for (const char* name : kOrderControls) {
    QWidget* control = form.Control(name);
    // A control that is neither a line edit nor a PickCombo adds no text. A name of another kind
    // in the list would go unwatched without failing a test.
    if (auto* box = qobject_cast<QLineEdit*>(control)) texts << box->text();
    if (auto* list = qobject_cast<PickCombo*>(control)) texts << list->currentText();
  }
  return texts;
}

// A sheet that is written until it is let go, then saved as "1.htm";
// cancelled, it leaves the earlier sheet.
struct HeldSheet {
  cost::Result<report::SavedSheet, report::CalcError> operator()(const report::CheckedOrder&,
                                                                 const report::ReportFolders&, cost::PriceListEntry&,
                                                                 const report::ProgressCallback& rows,
                                                                 const report::StageCallback& stage) const {
    const report::CalcError cancelled{std::nullopt, report::Problem::Cancelled, {}, {}, false};
    // Bounds the wait, so the writer cannot hang the run. Once the time is up the loop ends as if
    // released, and the sheet is saved.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;  // the test never let go
    while (!released && std::chrono::steady_clock::now() < giveUp) {
      // A false from the callback means cancelled. Asking every 2 ms while held lets a cancel set
      // off by an attempt end the sheet before it is released.
      if (!rows(0, 1)) return cost::Fail(cancelled);
      std::this_thread::sleep_for(2ms);
    }
    // Reports the last row and then the two stages in order. The first refusal stops the rest, and
    // as the file is opened only afterwards, a cancel leaves the earlier sheet untouched.
    if (!rows(1, 1) || !stage(report::SheetStage::Syncing) || !stage(report::SheetStage::Replacing)) {
      return cost::Fail(cancelled);
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("the new sheet");
    const QFileInfo sheet(path);
    return report::SavedSheet{path.toStdString(), report::HandedSheet(sheet.path().toStdString(),
                                                                      sheet.fileName().toStdString(), -1)};
  }
  QString path;
  // Atomic, so that the test's timer can set it while operator() polls it, even from another
  // thread.
  std::atomic<bool> released{false};
};

// An item of an open drop-down clicked, as the user picks it.
void PickFromOpenList(PickCombo& list, int row) {
  QAbstractItemView* view = list.view();
  // A list kept closed is a good outcome for the hold, so this returns without a failure; the
  // comparison of the order's texts decides.
  if (!view->isVisible()) return;
  const QRect item = view->visualRect(view->model()->index(row, 0));
  // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to the
  // view.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

// Sends press and release straight to the widget, whether or not it has the focus. sendEvent()
// delivers at once and takes no ownership, so the events can live on the stack.
void SendKey(QWidget* widget, Qt::Key key, const QString& text, bool autoRepeat = false) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
  QApplication::sendEvent(widget, &release);
}

struct HoldCase {
  // Also the suffix of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // Done before the calculation starts; may be empty.
  std::function<void(Form1&)> before;
  // Tried while the progress shows.
  std::function<void(Form1&, QProgressDialog&)> attempt;
};

// Found by GoogleTest through the namespace of HoldCase; without it a failure would print the
// bytes of the struct.
void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }

class HeldWindowTest : public ::testing::TestWithParam<HoldCase> {
 protected:
  HeldWindowTest() {
    desktop.services.progress = nullptr;  // the window's own progress dialog
    sheet->path = desktop.ReportPath();
    // HeldSheet cannot be copied because of its atomic, so the callable holds it by shared
    // pointer. The release made in the test thus reaches the very object that is waiting, and it
    // lives as long as a copy of the callable does.
    desktop.services.writeSheet = [sheet = sheet](auto&&... args) {
      return (*sheet)(std::forward<decltype(args)>(args)...);
    };
  }

  testing::FakeDesktop desktop;
  std::shared_ptr<HeldSheet> sheet = std::make_shared<HeldSheet>();
};

TEST_P(HeldWindowTest, TheWindowKeepsTheOrderAndTheSheetIsSaved) {
  Form1 form(desktop.services);
  testing::ShowActive(form);
  // A large order: the progress shows at once, after the question.
  form.Text2->setText(u"110000"_s);
  form.Text3->setText(u"1"_s);
  // Taken ahead of the preparation step, so a case's before must leave the order's texts as they
  // are.
  const QStringList shown = OrderShown(form);
  if (GetParam().before) GetParam().before(form);

  bool attempted = false;
  // Set up before the click, since it has to fire while the handler of Click is still running; the
  // checks after the click expect the calculation to be over.
  QTimer::singleShot(30, &form, [&] {
    auto* dialog = form.findChild<QProgressDialog*>();
    if (dialog != nullptr && dialog->isVisible()) {
      GetParam().attempt(form, *dialog);
      // Reached even when an ASSERT inside the attempt fails, since that returns only from the
      // attempt's own function. The flag means that the progress was visible, not that the attempt
      // went well.
      attempted = true;
      QTest::qWait(50);  // what the attempt set off is handled
      EXPECT_EQ(OrderShown(form), shown) << "while the progress shows";
    }
    // Outside the condition, so the sheet is let go even if no dialog came up, and the test fails
    // on attempted without waiting out the 10 seconds.
    sheet->released = true;
  });
  emit form.XpB1->Click();

  ASSERT_TRUE(attempted) << "the progress did not show";
  EXPECT_EQ(OrderShown(form), shown);
  // Catches a drop-down that was opened during the hold and left on the screen.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // One opened address shows that the sheet was finished; a cancelled one would leave the list
  // empty.
  ASSERT_EQ(desktop.opener.urls.size(), 1u) << "the sheet was not saved";
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
}

// Null when the widget has no accessible interface or offers no editable text, so callers assert
// on the result before they use it.
QAccessibleEditableTextInterface* EditableText(QWidget* box) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
  return accessible == nullptr ? nullptr : accessible->editableTextInterface();
}

INSTANTIATE_TEST_SUITE_P(
    WaysIn, HeldWindowTest,
    ::testing::Values(
        HoldCase{"EnterInABoxThenInTheDialog", {},
                 [](Form1& form, QProgressDialog& dialog) {
                   SendKey(form.Text1, Qt::Key_Return, u"\r"_s);
                   QTest::qWait(20);
                   // The button with the focus, as when the dialog came up over the window.
                   auto* cancel = dialog.findChild<QPushButton*>();
                   ASSERT_NE(cancel, nullptr);
                   cancel->setFocus(Qt::OtherFocusReason);
                   // Three ways to the button: through the dialog, which may pass Enter to its
                   // default button, then to the button itself with the main key and with the
                   // keypad's Key_Enter.
                   SendKey(&dialog, Qt::Key_Return, u"\r"_s);
                   SendKey(cancel, Qt::Key_Return, u"\r"_s);
                   SendKey(cancel, Qt::Key_Enter, u"\r"_s);
                 }},
        HoldCase{"EnterHeldDownInTheDialog", {},
                 [](Form1&, QProgressDialog& dialog) {
                   for (int repeat = 0; repeat < 5; ++repeat) {
                     // The first press is a fresh one and the other four are auto-repeats. The
                     // focus is looked up anew each time because an earlier press may have moved
                     // it.
                     SendKey(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog,
                             Qt::Key_Return, u"\r"_s, repeat > 0);
                   }
                 }},
        HoldCase{"SpaceInTheDialog", {},
                 [](Form1&, QProgressDialog& dialog) {
                   SendKey(&dialog, Qt::Key_Space, u" "_s);
                   // A focused button is clicked by Space on the release, which SendKey sends as
                   // well.
                   SendKey(dialog.findChild<QPushButton*>(), Qt::Key_Space, u" "_s);
                 }},
        HoldCase{"InputMethodTextInABox", {},
                 [](Form1& form, QProgressDialog&) {
                   // Composed text is not yet part of text(); only the commit in the second event
                   // would enter it, so both steps of an input method are tried.
                   QInputMethodEvent composed(u"e"_s, {});
                   QApplication::sendEvent(form.Text3, &composed);
                   QInputMethodEvent committed;
                   committed.setCommitString(u"1éàü"_s);
                   QApplication::sendEvent(form.Text3, &committed);
                 }},
        HoldCase{"AssistiveTechnologyEditsABox", {},
                 [](Form1& form, QProgressDialog&) {
                   QAccessible::queryAccessibleInterface(form.Text1)->setText(QAccessible::Value, u"5"_s);
                   QAccessibleEditableTextInterface* text = EditableText(form.Text1);
                   ASSERT_NE(text, nullptr);
                   text->replaceText(0, int(form.Text1->text().size()), u"7"_s);
                   text->insertText(0, u"9"_s);
                   // This undoes the insertion before it, but not the replacement: had the edits
                   // got through, the box would read "7" in place of "10000".
                   text->deleteText(0, 1);
                   QAccessibleEditableTextInterface* listText = EditableText(form.Combo3->lineEdit());
                   ASSERT_NE(listText, nullptr);
                   listText->insertText(0, u"1"_s);
                 }},
        HoldCase{"AssistiveTechnologyOpensAListAndTheUserPicks", {},
                 [](Form1& form, QProgressDialog&) {
                   QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.Combo5);
                   ASSERT_NE(list, nullptr);
                   ASSERT_NE(list->actionInterface(), nullptr);
                   list->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
                   QTest::qWait(20);
                   // Row 1 is А2 while А3 is shown, so a pick that got through would change the
                   // format.
                   PickFromOpenList(*form.Combo5, 1);
                 }},
        HoldCase{"AListOpenedPastTheHold", {},
                 [](Form1& form, QProgressDialog&) {
                   // The qualified name skips virtual dispatch, so an override of showPopup() in
                   // PickCombo gets no chance to refuse. The list may open here, yet the click on
                   // its row must not change the order.
                   form.Combo5->QComboBox::showPopup();  // as a way in not yet known would
                   QTest::qWait(20);
                   PickFromOpenList(*form.Combo5, 1);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
