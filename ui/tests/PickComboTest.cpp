// The lists' Click: raised by picks and by code setting the index, never by
// typing, adding or clearing.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"

namespace ui {
namespace {

// A list of page counts beside a box that can take the focus from it.
class PickComboTest : public ::testing::Test {
 protected:
  // SetListIndex(0) raises Click itself, but before a test can connect, so each test counts from
  // zero with "8" shown. The window is activated last, as the typing tests need real focus.
  PickComboTest() {
    window.resize(300, 100);
    list = new PickCombo(&window);
    list->setGeometry(10, 10, 100, 21);
    other = new QLineEdit(&window);
    other->setGeometry(10, 50, 100, 19);
    for (const char* item : {"8", "12", "16", "64"}) list->addItem(QString::fromLatin1(item));
    list->SetListIndex(0);
    testing::ShowActive(window);
  }

  // Opens the list and picks the item with the keyboard, as a user does.
  void Pick(int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
  }

  // Selecting all first makes the typed keys replace the old text instead of joining it. Moving
  // the focus to the other box ends the edit, with or without Enter.
  void TypeAndLeave(const QString& text, bool pressEnter) {
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), text);
    if (pressEnter) QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    other->setFocus();
  }

  QWidget window;
  PickCombo* list = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(PickComboTest, CodeSettingTheIndexRaisesClickAtOnceEvenForTheSameItem) {
  int clicks = 0;
  QString textSeen;
  QObject::connect(list, &PickCombo::Click, [&] {
    ++clicks;
    textSeen = list->currentText();
  });
  list->SetListIndex(2);
  EXPECT_EQ(clicks, 1);  // before SetListIndex returned
  EXPECT_EQ(textSeen, QStringLiteral("16"));
  // The index is already 2 here, a case in which QComboBox's own currentIndexChanged stays silent.
  list->SetListIndex(2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PickComboTest, PickingAnItemRaisesClickAlsoForTheItemShown) {
  QSignalSpy clicks(list, &PickCombo::Click);
  Pick(1);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(list->currentText(), QStringLiteral("12"));
  Pick(1);
  EXPECT_EQ(clicks.count(), 2);
}

// Typing leaves the index at 0, so picking item 0 changes no index, yet "typed" must still give
// way to "8".
TEST_F(PickComboTest, PickingTheShownItemReplacesTypedText) {
  list->setEditText(QStringLiteral("typed"));
  Pick(0);
  EXPECT_EQ(list->currentText(), QStringLiteral("8"));
}

// The text and the index may disagree: "64" is item 3, but the index stays 0. The second round
// starts with "64" still in the box and types over it.
TEST_F(PickComboTest, TypingAnItemsTextAndLeavingRaisesNothingAndSelectsNothing) {
  QSignalSpy clicks(list, &PickCombo::Click);
  for (bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "with Enter" : "focus moved");
    TypeAndLeave(QStringLiteral("64"), enter);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->currentText(), QStringLiteral("64"));
    EXPECT_EQ(list->count(), 4);
  }
}

TEST_F(PickComboTest, TypedTextIsNeitherCompletedNorInsertedAsAnItem) {
  QSignalSpy clicks(list, &PickCombo::Click);
  TypeAndLeave(QStringLiteral("6"), true);  // "64" would be the completion
  EXPECT_EQ(list->currentText(), QStringLiteral("6"));
  EXPECT_EQ(list->count(), 4);
  // findText matches whole texts by default, so "64" does not count as "6"; -1 means no such item
  // was added.
  EXPECT_EQ(list->findText(QStringLiteral("6")), -1);
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(PickComboTest, EveryListsEditBoxIsLeftWithoutACompleter) {
  PickCombo second(&window);
  second.addItem(QStringLiteral("64"));
  EXPECT_EQ(list->lineEdit()->completer(), nullptr);
  EXPECT_EQ(second.lineEdit()->completer(), nullptr);
  EXPECT_EQ(second.completer(), nullptr);
}

// The current index does move here: clear takes it from 0 to -1, and the first item added to an
// empty QComboBox becomes current. Click must not follow those changes.
TEST_F(PickComboTest, AddingAndClearingRaiseNothing) {
  QSignalSpy clicks(list, &PickCombo::Click);
  list->clear();
  list->addItem(QStringLiteral("4"));
  list->addItem(QStringLiteral("6"));
  EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
}  // namespace ui
