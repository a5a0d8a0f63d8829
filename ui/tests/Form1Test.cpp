// The window's start-up state, its handlers and their nesting, focus rules.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testsupport/CaseName.h"
#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using ::testing::ElementsAre;

// Gives the entries in list order and leaves out the edit text, so a text that was only typed does
// not show up here; the tests check that apart, through currentText().
QStringList Items(const QComboBox& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
  return items;
}

// Picks an item from the opened list with the keyboard.
void Pick(PickCombo& list, const QString& text) {
  const int index = list.findText(text);
  // A failed ASSERT returns from Pick alone. The calling test is marked as failed but runs on with
  // the old choice.
  ASSERT_GE(index, 0) << text.toStdString();
  list.showPopup();
  // Setting the view's index only moves the highlight; the Return key makes the pick. It counts
  // even for the item already chosen, which setCurrentIndex() on the combo would ignore, and the
  // tests that pick the same item twice rely on that.
  list.view()->setCurrentIndex(list.view()->model()->index(index, 0));
  QTest::keyClick(list.view(), Qt::Key_Return);
}

// Types text of any script, a key press per character.
void Type(QWidget* widget, const QString& text) {
  // QTest::keyClicks handles only Latin text, so Cyrillic has to travel as the text of an event
  // with no known key code.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class Form1Test : public ::testing::Test {
 protected:
  // Must stand before form: members are built in order of declaration and destroyed in reverse,
  // and the window is built from these services.
  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

TEST_F(Form1Test, StartUpLeavesTheDefaults) {
  EXPECT_EQ(form.Text1->text(), "10000");
  EXPECT_EQ(form.Text2->text(), "20000");
  EXPECT_EQ(form.Text3->text(), "1000");
  // One decimal at start-up, while a pick of the same paper writes "26,70". The two texts differ
  // on purpose of these checks, so neither can stand in for the other.
  EXPECT_EQ(form.Text4->text(), "26,7");
  EXPECT_EQ(form.Text5->text(), "1");
  EXPECT_EQ(form.Text6->text(), "1");
  // The format names begin with a Cyrillic А. A Latin A looks the same but matches no item.
  EXPECT_EQ(form.Combo5->currentText(), "А3");
  EXPECT_EQ(Items(*form.Combo5), (QStringList{"А3", "А2"}));
  EXPECT_EQ(form.Combo4->currentText(), "8");
  EXPECT_EQ(Items(*form.Combo4), (QStringList{"8", "12", "16", "16*2", "20", "24", "24*3", "28", "32", "32*4", "40",
                                              "48", "56", "64"}));
  EXPECT_EQ(form.Combo2->currentText(), "Газетная");
  EXPECT_EQ(Items(*form.Combo2), (QStringList{"Газетная", "Офсетная"}));
  EXPECT_EQ(form.Combo3->currentText(), "45,5");
  EXPECT_EQ(Items(*form.Combo3), (QStringList{"45,5"}));
  EXPECT_EQ(form.Combo1->currentText(), "840");
  EXPECT_EQ(Items(*form.Combo1), (QStringList{"700", "800", "840"}));
  EXPECT_EQ(form.LabelCaption("Label31"), "269");
  EXPECT_EQ(form.LabelCaption("Label30"), "400");
  EXPECT_EQ(form.windowTitle(), "Расчет стоимости печати газет на Uniset-70 (По прайсу 2008 года)");
}

// Uses no fixture, because the trace has to be in place before the window is constructed;
// Form1Test would already have run the start-up handlers by then.
TEST(Form1StartUp, RunsTheHandlersInOrderAndNested) {
  testing::FakeDesktop desktop;
  QStringList calls;
  desktop.services.trace = [&calls](const Form1& form, const QString& name) {
    // What each handler saw of the format and page lists and the derived box.
    if (name.contains("Combo"))
      calls << name + " [" + form.Combo5->currentText() + "|" + form.Combo4->currentText() + "|" +
                   form.Text5->text() + "]";
    else
      calls << name;
  };
  Form1 form(desktop.services);
  // A control not yet filled still shows its own name, hence "Combo5|Combo4|Text5" at first.
  // Combo4_Click runs twice: without a format it leaves Text5 alone, and nested in Combo5_Click,
  // with А3 and 8 pages, it turns Text5 into 1. ElementsAre also fails on a missing or an extra
  // call.
  EXPECT_THAT(calls, ElementsAre("Form_Load",                                   //
                                 "Combo1_Click [Combo5|Combo4|Text5]",          // labels keep 269 / 400
                                 "end Combo1_Click [Combo5|Combo4|Text5]",      //
                                 "Combo2_Click [Combo5|Combo4|Text5]",          //
                                 "end Combo2_Click [Combo5|Combo4|Text5]",      //
                                 "Combo4_Click [Combo5|8|Text5]",               // no format yet: nothing
                                 "end Combo4_Click [Combo5|8|Text5]",           //
                                 "Combo5_Click [А3|8|Text5]",                   //
                                 "Combo4_Click [А3|8|Text5]",                   // nested in Combo5's
                                 "end Combo4_Click [А3|8|1]",                   //
                                 "end Combo5_Click [А3|8|1]",                   //
                                 "end Form_Load"));
}

TEST_F(Form1Test, Text1HasTheFocusWhenTheWindowOpens) {
  // QApplication::focusWidget() is null while no window of the application is active, so the
  // window must be shown and activated first.
  testing::ShowActive(form);
  EXPECT_EQ(QApplication::focusWidget(), form.Text1);
}

TEST_F(Form1Test, PickingNewsprintAgainGivesItsListPrice) {
  // Newsprint is already the current item. The change from "26,7" to "26,70" proves that the
  // handler ran although the selection stayed the same.
  Pick(*form.Combo2, "Газетная");
  EXPECT_EQ(form.Text4->text(), "26,70");
  EXPECT_EQ(form.Combo3->currentText(), "45,5");
}

TEST_F(Form1Test, PickingOffsetReplacesPriceAndDensities) {
  // Values that belong to neither paper are put in first, so the checks show that the pick
  // overwrites what the user typed.
  form.Text4->setText("99");
  form.Combo3->setEditText("70");
  Pick(*form.Combo2, "Офсетная");
  EXPECT_EQ(form.Text4->text(), "35,60");
  EXPECT_EQ(Items(*form.Combo3), (QStringList{"55", "60", "65"}));
  // Offset selects the last of its three densities, unlike the page list, which goes to its first
  // item.
  EXPECT_EQ(form.Combo3->currentText(), "65");
  Pick(*form.Combo2, "Газетная");
  EXPECT_EQ(Items(*form.Combo3), (QStringList{"45,5"}));
}

TEST_F(Form1Test, FormatChangeRefillsThePagesAndSelectsTheFirst) {
  // The figures expected in this test fit pages divided by 8 for А3 and by 4 for А2 in Text6,
  // rounded up in Text5: 12 / 8 gives 1,5 and 2, and 14 / 4 gives 3,5 and 4.
  Pick(*form.Combo4, "12");
  EXPECT_EQ(form.Text5->text(), "2");
  EXPECT_EQ(form.Text6->text(), "1,5");

  Pick(*form.Combo5, "А2");
  EXPECT_EQ(Items(*form.Combo4), (QStringList{"4", "6", "8", "10", "12", "14", "16", "20", "24", "28", "32"}));
  EXPECT_EQ(form.Combo4->currentText(), "4");
  EXPECT_EQ(form.Text5->text(), "1");
  EXPECT_EQ(form.Text6->text(), "1");
  // The trim size follows the format: А2 on the 840 roll.
  EXPECT_EQ(form.LabelCaption("Label31"), "400");
  EXPECT_EQ(form.LabelCaption("Label30"), "558");

  Pick(*form.Combo4, "14");
  EXPECT_EQ(form.Text5->text(), "4");
  EXPECT_EQ(form.Text6->text(), "3,5");
  Pick(*form.Combo5, "А2");  // the same format again: the choice is lost
  EXPECT_EQ(form.Combo4->currentText(), "4");
  EXPECT_EQ(form.Text6->text(), "1");
}

// The figure that depends on the roll changes labels with the format: on the 800 roll, 380 stands
// in Label31 for А2 and in Label30 for А3. Both orders of picking are covered, roll after format
// and format after roll.
TEST_F(Form1Test, RollWidthPickSetsTheTrimSizeOfTheFormatShown) {
  Pick(*form.Combo5, "А2");
  Pick(*form.Combo1, "800");
  EXPECT_EQ(form.LabelCaption("Label31"), "380");
  EXPECT_EQ(form.LabelCaption("Label30"), "558");
  Pick(*form.Combo5, "А3");  // the width kept, the format changed
  EXPECT_EQ(form.LabelCaption("Label31"), "269");
  EXPECT_EQ(form.LabelCaption("Label30"), "380");
  Pick(*form.Combo1, "700");
  EXPECT_EQ(form.LabelCaption("Label31"), "269");
  EXPECT_EQ(form.LabelCaption("Label30"), "330");
}

TEST_F(Form1Test, AFormatPickWithATypedRollWidthLeavesTheTrimSize) {
  form.Combo1->setEditText("900");
  // The page list is still refilled, so the handler did run. Only the trim labels keep 269 and
  // 400, where А2 on the 840 roll would have given 400 and 558.
  Pick(*form.Combo5, "А2");
  EXPECT_EQ(form.Combo4->currentText(), "4");
  EXPECT_EQ(form.LabelCaption("Label31"), "269");
  EXPECT_EQ(form.LabelCaption("Label30"), "400");
}

TEST_F(Form1Test, ParamPolosLeavesTheLabelsForATypedFormat) {
  form.Combo5->setEditText("A3");  // Latin A
  form.ParamPolos();
  // Setting the edit text stands for typing, so ParamPolos is called by hand. With the Cyrillic А3
  // the 800 roll would give 380; the 400 left in Label30 shows that the Latin spelling matched no
  // format.
  form.Combo1->setEditText("800");
  form.ParamPolos();
  EXPECT_EQ(form.LabelCaption("Label30"), "400");
}

TEST_F(Form1Test, TypingIntoTheListsChangesNothingElse) {
  testing::ShowActive(form);
  form.Combo4->setFocus();
  form.Combo4->lineEdit()->selectAll();
  QTest::keyClicks(form.Combo4->lineEdit(), "24");
  // Return in the edit box of a plain QComboBox can select a matching item or add a new one. Here
  // it must do neither.
  QTest::keyClick(form.Combo4->lineEdit(), Qt::Key_Return);
  form.Combo5->setFocus();
  form.Combo5->lineEdit()->selectAll();
  Type(form.Combo5->lineEdit(), "А2");
  // Moving the focus away ends the editing of Combo5, the last point at which the typed format
  // could take effect.
  form.Text1->setFocus();
  EXPECT_EQ(form.Combo4->currentText(), "24");
  EXPECT_EQ(form.Combo5->currentText(), "А2");
  EXPECT_EQ(form.Text5->text(), "1");
  EXPECT_EQ(form.Text6->text(), "1");
  // 14 is the length of the А3 list; the А2 list has 11 entries, so a refill would show here.
  EXPECT_EQ(form.Combo4->count(), 14);

  // A page count picked from the (still А3) list while "А2" is only typed.
  Pick(*form.Combo4, "16*2");
  EXPECT_EQ(form.Text5->text(), "1");
  EXPECT_EQ(form.Text6->text(), "1");
}

TEST_F(Form1Test, OpenedPageListShowsAllItemsWithoutScrolling) {
  for (const QString& format : {QStringLiteral("А3"), QStringLiteral("А2")}) {
    Pick(*form.Combo5, format);
    form.Combo4->showPopup();
    QAbstractItemView* view = form.Combo4->view();
    // A scroll range of 0 means that the view has nothing to scroll. The check of the last item's
    // rectangle adds that it is not cut off at the edge either.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0) << format.toStdString();
    const QModelIndex last = view->model()->index(form.Combo4->count() - 1, 0);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(last))) << format.toStdString();
    // Closed before the next round, which opens the Combo5 list and then this one anew.
    form.Combo4->hidePopup();
  }
}

TEST_F(Form1Test, TabVisitsTheControlsInOrderAndSkipsTheDerivedBoxes) {
  testing::ShowActive(form);
  form.Text1->setFocus(Qt::TabFocusReason);
  QStringList visited;
  // Twelve stops and the return to Text1 make 13. Each round notes the focus before it presses
  // Tab, so the first entry is the starting box.
  for (int i = 0; i < 13; ++i) {
    QWidget* focus = QApplication::focusWidget();
    while (focus != nullptr && focus->parentWidget() != &form) focus = focus->parentWidget();  // a list's edit box
    visited << (focus != nullptr ? focus->objectName() : QStringLiteral("none"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (QStringList{"Text1", "Text2", "Text3", "Combo5", "Combo4", "Combo2", "Combo3", "Combo1", "Text4",
                                  "XpB1", "XpB2", "XpB3", "Text1"}));
}

// Text4 gets a decimal comma when the focus moves on.
struct PriceCase {
  const char* typed;
  const char* after;
};

// Joins the window fixture with a parameter: each case gets a fresh desktop and window.
class PriceFocusOutTest : public Form1Test, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceFocusOutTest, LeavingThePriceBoxWritesTheFirstPointAsAComma) {
  testing::ShowActive(form);
  form.Text4->setFocus();
  form.Text4->setText(GetParam().typed);
  QTest::keyClick(form.Text4, Qt::Key_Tab);
  // Guards the check below: had Tab not moved the focus, unchanged text would say nothing about
  // the comma rule.
  EXPECT_NE(QApplication::focusWidget(), form.Text4);
  EXPECT_EQ(form.Text4->text(), GetParam().after);
}

// The cases cover one point, two points of which only the first changes, a comma already there,
// and an empty box. GoogleTest needs unique case names without punctuation, so the typed text goes
// through CaseName.
INSTANTIATE_TEST_SUITE_P(Texts, PriceFocusOutTest,
                         ::testing::Values(PriceCase{"12.5", "12,5"}, PriceCase{"1.2.3", "1,2.3"},
                                           PriceCase{"26,70", "26,70"}, PriceCase{"", ""}),
    [](const auto& info) { return "Typed" + testsupport::CaseName(info.param.typed); });

// The rewrite belongs to the moment the focus leaves Text4. A text set later, while Text3 has the
// focus, keeps its point when Text3 is left.
TEST_F(Form1Test, PriceKeepsItsPointWhileTheFocusStays) {
  testing::ShowActive(form);
  form.Text4->setFocus();
  form.Text4->setText("12.5");
  form.Text3->setFocus();
  EXPECT_EQ(form.Text4->text(), "12,5");
  form.Text4->setText("7.5");  // written while another box has the focus
  form.Text1->setFocus();
  EXPECT_EQ(form.Text4->text(), "7.5");
}

// Another window taking the activation is no move of the focus on this one.
TEST_F(Form1Test, PriceKeepsItsPointWhenTheWindowIsDeactivated) {
  testing::ShowActive(form);
  form.Text4->setFocus();
  form.Text4->setText("12.5");
  QWidget other;
  testing::ShowActive(other);
  ASSERT_FALSE(form.isActiveWindow());
  ASSERT_NE(QApplication::focusWidget(), form.Text4);  // the box has seen its focus go
  // The box has lost the focus together with the window, so a handler that rewrote the text at
  // each loss of focus would fail here.
  EXPECT_EQ(form.Text4->text(), "12.5");

  testing::ShowActive(form);  // back, with the focus in the price box again
  ASSERT_EQ(QApplication::focusWidget(), form.Text4);
  EXPECT_EQ(form.Text4->text(), "12.5");
  // A move inside the active window does write the comma, which shows that the deactivation only
  // put the rewrite off.
  form.Text3->setFocus();
  EXPECT_EQ(form.Text4->text(), "12,5");
}

}  // namespace
}  // namespace ui
