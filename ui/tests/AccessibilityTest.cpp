// What assistive technology is told: each box and list named by its caption
// and described by its unit, the derived boxes read-only, the painted notices,
// trim size and footer as texts of the window.
#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

#include "ui/ControlCaptions.h"
#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

// Asks Qt's accessibility layer about a Form1 built on a FakeDesktop and compares the answers with
// the texts, roles, states and places a reader should get. The fixture gives each test a fresh
// form; controls are reached by name through Of, and the texts without a widget by scanning the
// window's children in PaintedTexts. The parameterised suites reuse that fixture and run one table
// row per test. Changes made through the form are read back through the interfaces, and edits made
// through the interfaces are read back from the form. Tests that need a visible window show it
// first; the others query the form unshown.
class AccessibilityTest : public ::testing::Test {
 protected:
  QAccessibleInterface* Of(const char* control) {
    QWidget* widget = form.Control(control);
    // An unknown control name gives null here, so a test can assert on it instead of dereferencing
    // it. Qt owns the returned interface; callers must not delete it.
    return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  }
  QAccessibleInterface* Window() { return QAccessible::queryAccessibleInterface(&form); }

  // The window's children that are no widgets and have the role: the
  // painted texts, or the announcement of the trim size.
  std::vector<QAccessibleInterface*> PaintedTexts(QAccessible::Role role = QAccessible::StaticText) {
    std::vector<QAccessibleInterface*> texts;
    QAccessibleInterface* window = Window();
    for (int i = 0; i < window->childCount(); ++i) {
      // A painted text has no QObject behind it, so a null object() tells it from a real control.
      // Child order is kept, which lets tests pick a text by position: 1 is the second notice, 6
      // the trim size.
      QAccessibleInterface* child = window->child(i);
      if (child != nullptr && child->object() == nullptr && child->role() == role) texts.push_back(child);
    }
    return texts;
  }

  // Declared before the form because the form is built from its services; members die in reverse
  // order, so the form goes while the desktop still exists.
  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

// One row of expectations for a control. An empty unit means the description must be empty too.
struct NamedCase {
  const char* control;
  const char* name;
  const char* unit;
  QAccessible::Role role;
  bool readOnly;
  const char* value;  // right after start-up
};

// Takes WithParamInterface rather than TestWithParam, since the fixture already derives from Test
// and a second Test base would clash.
class ControlNameTest : public AccessibilityTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(ControlNameTest, NamedByItsCaptionDescribedByItsUnitValuedByItsText) {
  const NamedCase& c = GetParam();
  QAccessibleInterface* control = Of(c.control);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(c.name));
  EXPECT_EQ(control->text(QAccessible::Description), QString::fromUtf8(c.unit));
  EXPECT_EQ(control->text(QAccessible::Value), QString::fromUtf8(c.value));
  EXPECT_EQ(control->role(), c.role);
  // The state flags are bit-fields, so the flag is converted to bool before it is compared.
  EXPECT_EQ(bool(control->state().readOnly), c.readOnly);
  EXPECT_EQ(control->parent()->object(), &form);
  if (c.role == QAccessible::ComboBox) {
    auto* list = qobject_cast<PickCombo*>(form.Control(c.control));
    // An editable list exposes two children in a fixed order: the drop-down view at 0 and the edit
    // field at 1. The assertion stops the test before child(1) is used on a shorter list.
    ASSERT_EQ(control->childCount(), 2);
    EXPECT_EQ(control->child(0)->object(), list->view());  // the opened list
    EXPECT_EQ(control->child(1)->object(), list->lineEdit());
    // The inner edit field carries the list's caption as well, so a reader that lands in the field
    // hears the same name as on the list.
    EXPECT_EQ(control->child(1)->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_EQ(control->indexOfChild(control->child(1)), 1);
    EXPECT_EQ(control->child(1)->parent()->object(), list);
  }
}

constexpr auto kText = QAccessible::EditableText;
constexpr auto kList = QAccessible::ComboBox;

// The values are what a new form shows, so a changed default must be changed here too. The control
// name becomes the test's suffix, which must be unique within the suite: a second row for the same
// control would need another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlNameTest,
    ::testing::Values(NamedCase{"Text1", "Тираж от", "экз.", kText, false, "10000"},
                      NamedCase{"Text2", "Тираж до", "экз.", kText, false, "20000"},
                      NamedCase{"Text3", "Шаг расчета", "экз.", kText, false, "1000"},
                      NamedCase{"Combo5", "Изделие", "", kList, false, "А3"},
                      NamedCase{"Combo4", "К-во полос", "", kList, false, "8"},
                      NamedCase{"Text5", "К-во ролей", "", kText, true, "1"},
                      NamedCase{"Text6", "Коэф. полос-ти", "", kText, true, "1"},
                      NamedCase{"Combo2", "Произ-во", "", kList, false, "Газетная"},
                      NamedCase{"Combo3", "Плотность", "г/кв.м", kList, false, "45,5"},
                      NamedCase{"Combo1", "Формат", "мм", kList, false, "840"},
                      NamedCase{"Text4", "Цена за кг", "руб.", kText, false, "26,7"}),
    [](const auto& info) { return std::string(info.param.control); });

// Both lookups answer null for a control without a caption and for a name that does not exist. As
// a name, a caption loses its closing colon: "Формат:" becomes "Формат", while "до" and the empty
// text come back unchanged.
TEST(ControlCaptions, ButtonsAndLabelsHaveNoCaptionOfTheirOwn) {
  for (const char* name : {"XpB1", "XpB2", "Label3", "Line1", "NoSuchControl"}) {
    EXPECT_EQ(CaptionLabelOf(name), nullptr) << name;
    EXPECT_EQ(UnitLabelOf(name), nullptr) << name;
  }
  EXPECT_EQ(CaptionAsName("Формат:"), "Формат");
  EXPECT_EQ(CaptionAsName("до"), "до");
  EXPECT_EQ(CaptionAsName(""), "");
}

TEST_F(AccessibilityTest, AListKeepsItsCaptionAsNameWhileItsValueFollowsThePick) {
  testing::ShowActive(form);
  // Picking the second product also moves the page count, from 8 to 4, although the test never
  // touches that list; its name must stay the same.
  form.Combo5->SetListIndex(1);
  EXPECT_EQ(Of("Combo5")->text(QAccessible::Value), "А2");
  EXPECT_EQ(Of("Combo4")->text(QAccessible::Value), "4");
  EXPECT_EQ(Of("Combo4")->text(QAccessible::Name), "К-во полос");
  // Text typed into the field without a pick must show up as the value too.
  form.Combo3->setEditText("48");
  EXPECT_EQ(Of("Combo3")->text(QAccessible::Value), "48");
}

TEST_F(AccessibilityTest, AListsShowMenuActionOpensAndClosesIt) {
  testing::ShowActive(form);
  QAccessibleInterface* list = Of("Combo1");
  ASSERT_TRUE(list->actionInterface() != nullptr);
  EXPECT_TRUE(list->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  EXPECT_FALSE(list->state().expanded);
  // The same action toggles: the first call opens the list, the second closes it. Closing it this
  // way must not change the pick, so the text is still "840" at the end.
  list->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  EXPECT_TRUE(form.Combo1->view()->isVisible());
  EXPECT_TRUE(list->state().expanded);
  list->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  EXPECT_FALSE(form.Combo1->view()->isVisible());
  EXPECT_EQ(form.Combo1->currentText(), "840");
}

TEST_F(AccessibilityTest, ThePaintedTextsAreStaticTextsOfTheWindowInReadingOrder) {
  QAccessibleInterface* window = Window();
  EXPECT_EQ(window->role(), QAccessible::Window);
  QStringList names;
  for (QAccessibleInterface* text : PaintedTexts()) {
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_TRUE(text->state().readOnly);
    EXPECT_EQ(text->parent(), window);
    // Index and child must agree in both directions, or a reader walking between siblings would
    // lose its place.
    EXPECT_EQ(window->child(window->indexOfChild(text)), text);
    names << text->text(QAccessible::Name);
  }
  // Six notices, the trim size and the footer. Being an assertion, it also guards the fixed
  // indexes below.
  ASSERT_EQ(names.size(), 8);
  EXPECT_EQ(names[0], "ВНИМАНИЕ!");
  EXPECT_EQ(names[1], "Наличие бумаги на складах типографии спросите у ведущего заказ менеджера");
  EXPECT_EQ(names[2], "Доступ на FTP-сервер типографии осуществляется после подписания договора.");
  EXPECT_TRUE(names[3].startsWith("Сдача файлов в работу")) << names[3].toStdString();
  EXPECT_TRUE(names[4].endsWith("отсутствие в публикации объектов RGB.")) << names[4].toStdString();
  EXPECT_EQ(names[5], "Типография имеет право отказать издателю в приеме файлов если они не соответствуют "
                      "техническим условиям!");
  EXPECT_EQ(names[6], "Обрезной формат: 269 × 400 мм");
  EXPECT_TRUE(names[7].startsWith("ОАО «Ведрань»   Тел.: ")) << names[7].toStdString();
  EXPECT_GT(names[7].size(), QString("ОАО «Ведрань»   Тел.: ").size());  // the telephone numbers follow
}

// Places are compared in screen pixels at 15 twips each. For the notice, 90, 1935, 2580 and 660
// twips give 6, 129, 172 and 44. For the trim size the left top is 393, 99; the right edge is 8880
// / 15 = 592 and the bottom 4440 / 15 = 296, hence 199 by 197.
TEST_F(AccessibilityTest, APaintedTextHasItsTextInterfaceAndTheLabelsPlace) {
  testing::ShowActive(form);
  QAccessibleInterface* notice = PaintedTexts().at(1);
  QAccessibleTextInterface* text = notice->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 72);
  EXPECT_EQ(text->text(0, 7), "Наличие");
  int start = -1, end = -1;
  // Offset 9 is the second letter of the second word. The word starts at 8, after seven letters
  // and a blank, and its end, 14, is the offset just past its last letter.
  EXPECT_EQ(text->textAtOffset(9, QAccessible::WordBoundary, &start, &end), "бумаги");
  EXPECT_EQ(start, 8);
  EXPECT_EQ(end, 14);
  // Label16: 90, 1935, 2580 x 660 twips.
  EXPECT_EQ(notice->rect(), QRect(form.mapToGlobal(QPoint(6, 129)), QSize(172, 44)));
  // The hit test takes screen coordinates, as rect() returns them; the middle of the text must
  // lead back to the very same interface.
  EXPECT_EQ(Window()->childAt(notice->rect().center().x(), notice->rect().center().y()), notice);
  // The trim size covers both figures: Label31 (5895, 1485) to Label30 (8550 + 330, 4185 + 255).
  EXPECT_EQ(PaintedTexts().at(6)->rect(), QRect(form.mapToGlobal(QPoint(393, 99)), QSize(199, 197)));
}

TEST_F(AccessibilityTest, TheTrimSizeIsReadAfreshWhenTheFormatChanges) {
  form.Combo5->SetListIndex(1);  // А2 on the 840 roll
  EXPECT_EQ(PaintedTexts().at(6)->text(QAccessible::Name), "Обрезной формат: 400 × 558 мм");
  // Only the roll changes here, and only the first figure follows it, from 400 to 330; the 558
  // stays.
  form.Combo1->SetListIndex(0);
  EXPECT_EQ(PaintedTexts().at(6)->text(QAccessible::Name), "Обрезной формат: 330 × 558 мм");
}

// What a screen reader asks of a box to read it (Orca's calls over AT-SPI):
// the line at an offset, the attribute run at every offset (Orca splits the
// line by runs to pick a voice), the caret and the selection.
struct BoxReadCase {
  const char* control;
  const char* text;  // set before reading
};

class BoxReadTest : public AccessibilityTest, public ::testing::WithParamInterface<BoxReadCase> {};

TEST_P(BoxReadTest, TheWholeTextIsOneRunAndOneLine) {
  const BoxReadCase& c = GetParam();
  QWidget* control = form.Control(c.control);
  auto* list = qobject_cast<PickCombo*>(control);
  // A list keeps its typed text in an inner edit field, so that field is read in its place. A
  // control that is neither kind leaves null, and the next assertion ends the test.
  auto* box = list != nullptr ? list->lineEdit() : qobject_cast<QLineEdit*>(control);
  ASSERT_NE(box, nullptr);
  box->setText(QString::fromUtf8(c.text));
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
  ASSERT_NE(text, nullptr);
  const QString whole = QString::fromUtf8(c.text);
  const int count = int(whole.size());
  ASSERT_EQ(text->characterCount(), count);
  int start = -1, end = -1;
  EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), whole);
  EXPECT_EQ(text->text(0, count), whole);
  // The loop includes the offset after the last character, where the caret stands at the end of
  // the text. For "10000" the offsets 0 to 5 all report the run 0 to 5; for an empty box the
  // single pass reports 0 to 0.
  for (int offset = 0; offset <= count; ++offset) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(text->attributes(offset, &start, &end), "");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, count);
  }
  // One step beyond the end is out of range, and both bounds come back as -1.
  text->attributes(count + 1, &start, &end);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);

  box->selectAll();
  // Selecting all of an empty box makes no selection, so the count is 0 there and the difference
  // of the offsets below is 0 as well.
  EXPECT_EQ(text->selectionCount(), count > 0 ? 1 : 0);
  text->selection(0, &start, &end);
  EXPECT_EQ(end - start, count);
  EXPECT_EQ(text->cursorPosition(), count);
  // Moving the caret through the interface must move the box's own caret and drop the selection.
  text->setCursorPosition(0);
  EXPECT_EQ(box->cursorPosition(), 0);
  EXPECT_EQ(text->selectionCount(), 0);
}

// The index is part of the test name because Text4 occurs twice, as Text4_2 and Text4_6. The empty
// text covers the zero-length case, and the last row a text with letters and blanks.
INSTANTIATE_TEST_SUITE_P(ReadBoxes, BoxReadTest,
                         ::testing::Values(BoxReadCase{"Text1", "10000"}, BoxReadCase{"Text2", "20000"},
                                           BoxReadCase{"Text4", "26,7"}, BoxReadCase{"Text5", "1"},
                                           BoxReadCase{"Combo3", "45,5"}, BoxReadCase{"Text3", ""},
                                           BoxReadCase{"Text4", "Цена 26,7 руб."}),
                         [](const auto& info) { return std::string(info.param.control) + "_" + std::to_string(info.index); });

TEST_F(AccessibilityTest, ABoxIsEditedThroughItsTextInterfaces) {
  QAccessibleInterface* box = Of("Text4");
  ASSERT_NE(box->editableTextInterface(), nullptr);
  // The end offset is exclusive: replacing 0 to 2 of "26,7" takes out "26" and keeps ",7". Setting
  // the value, further down, replaces the whole text instead.
  box->editableTextInterface()->replaceText(0, 2, "31");
  EXPECT_EQ(form.Text4->text(), "31,7");
  box->setText(QAccessible::Value, "12");
  EXPECT_EQ(form.Text4->text(), "12");
  EXPECT_TRUE(box->state().editable);
  EXPECT_TRUE(Of("Text5")->state().readOnly);
}

// Edits of assistive technology inside a box's text, by offsets into it:
// «Тираж от» holds "10000" at the start.
struct BoxEditCase {
  const char* name;
  enum class Edit { Delete, Insert, Replace } edit;
  int start, end;  // end: Delete and Replace only
  const char* text;
  const char* result;
};

class BoxEditTest : public AccessibilityTest, public ::testing::WithParamInterface<BoxEditCase> {};

TEST_P(BoxEditTest, ChangesTheTextBetweenTheOffsets) {
  const BoxEditCase& c = GetParam();
  QAccessibleEditableTextInterface* editable = Of("Text1")->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  switch (c.edit) {
    case BoxEditCase::Edit::Delete: editable->deleteText(c.start, c.end); break;
    case BoxEditCase::Edit::Insert: editable->insertText(c.start, QString::fromUtf8(c.text)); break;
    case BoxEditCase::Edit::Replace: editable->replaceText(c.start, c.end, QString::fromUtf8(c.text)); break;
  }
  EXPECT_EQ(form.Text1->text(), QString::fromUtf8(c.result));
}

using Edit = BoxEditCase::Edit;

// From "10000", deleting 1 to 3 leaves "1" and "00"; replacing 2 to 4 keeps "10" and the last "0"
// around "55"; inserting at 2 puts "9" between "10" and "000". The 0 given as the insert's end is
// not read.
INSTANTIATE_TEST_SUITE_P(Edits, BoxEditTest,
                         ::testing::Values(BoxEditCase{"DeleteInside", Edit::Delete, 1, 3, "", "100"},
                                           BoxEditCase{"DeleteToTheEnd", Edit::Delete, 2, 5, "", "10"},
                                           BoxEditCase{"ReplaceInside", Edit::Replace, 2, 4, "55", "10550"},
                                           BoxEditCase{"InsertInside", Edit::Insert, 2, 0, "9", "109000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One notification for each kind of announcement (the trim size, the boxes a
// page count sets, the sheet handed to the browser), so that two made one
// after the other are read each with its own text.
TEST_F(AccessibilityTest, EachAnnouncementHasAnInvisibleNotificationOfItsOwn) {
  const std::vector<QAccessibleInterface*> notices = PaintedTexts(QAccessible::Notification);
  ASSERT_EQ(notices.size(), 3u);
  // The trim size notification already holds its text on a new form, before any change is made.
  EXPECT_EQ(notices[0]->text(QAccessible::Name), "Обрезной формат: 269 × 400 мм");
  for (QAccessibleInterface* notice : notices) {
    EXPECT_TRUE(notice->state().invisible);
    EXPECT_EQ(notice->parent(), Window());
    EXPECT_EQ(Window()->child(Window()->indexOfChild(notice)), notice);
  }
}

// The parameter is a position in the list PaintedTexts returns, 0 to 7.
class PaintedTextVisibilityTest : public AccessibilityTest, public ::testing::WithParamInterface<int> {};

// Each painted text is as visible as the window: invisible before it is shown
// and after it is hidden.
TEST_P(PaintedTextVisibilityTest, InvisibleWhileTheWindowIsHidden) {
  // Checked first so that the at() calls below stay in range.
  ASSERT_EQ(PaintedTexts().size(), 8u);
  EXPECT_TRUE(PaintedTexts().at(std::size_t(GetParam()))->state().invisible);
  testing::ShowActive(form);
  EXPECT_FALSE(PaintedTexts().at(std::size_t(GetParam()))->state().invisible);
  form.hide();
  EXPECT_TRUE(PaintedTexts().at(std::size_t(GetParam()))->state().invisible);
}

// The painted texts in the window's order: the six notices, top to bottom,
// the trim size and the footer.
std::string PaintedTextName(const ::testing::TestParamInfo<int>& info) {
  constexpr const char* kNames[] = {"Notice1", "Notice2", "Notice3", "Notice4",
                                    "Notice5", "Notice6", "TrimSize", "Footer"};
  // Indexed without a check, so the table needs a name for each value in the range below.
  return kNames[info.param];
}

// The upper bound is exclusive, which gives 0 to 7. Another painted text would need a name in the
// table, a wider range here and new counts in the tests that expect 8.
INSTANTIATE_TEST_SUITE_P(PaintedTexts, PaintedTextVisibilityTest, ::testing::Range(0, 8), PaintedTextName);

// Builds its own desktop and form instead of using the fixture, because the form has to be
// destroyed halfway through.
TEST(FormAccessibleLifetime, ThePaintedTextsGoWithTheWindow) {
  testing::FakeDesktop desktop;
  auto form = std::make_unique<Form1>(desktop.services);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
  QAccessibleInterface* text = window->child(window->childCount() - 2);
  ASSERT_EQ(text->object(), nullptr);
  // The id is taken while the text is alive. After the reset the interface pointers must not be
  // touched, so only the id is looked up, and it must find nothing.
  const QAccessible::Id id = QAccessible::uniqueId(text);
  ASSERT_EQ(QAccessible::accessibleInterface(id), text);
  form.reset();
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

}  // namespace
}  // namespace ui

