// The message boxes over the window as the user meets them: under one short
// title of their own, not the window's long one, with the text and buttons
// they were given.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/Desktop.h"

namespace ui {
namespace {

struct SeenBox {
  QString title;
  QString text;
  QStringList buttons;
};

// Waits for the next modal message box, notes it and presses `press`.
void AnswerNextBox(SeenBox& seen, const QString& press) {
  QTimer::singleShot(10, [&seen, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      AnswerNextBox(seen, press);
      return;
    }
    seen = SeenBox{box->windowTitle(), box->text(), {}};
    QAbstractButton* pressed = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << button->text();
      if (button->text() == press) pressed = button;
    }
    if (pressed != nullptr) pressed->click();
    else box->reject();
  });
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setWindowTitle(QString::fromUtf8("Расчет стоимости печати газет на Uniset-70 (По прайсу 2008 года)"));
    window.show();
  }
  QWidget window;
  MessageBoxNotifier notifier{&window};
  SeenBox seen;
};

TEST_F(MessageBoxTest, AMessageHasTheShortTitleAndOneOkButton) {
  AnswerNextBox(seen, QString::fromUtf8("ОК"));
  notifier.Inform(QString::fromUtf8("Поле «Тираж от»: введите целое число копий, например 10000."));
  EXPECT_EQ(seen.title, QString::fromUtf8("Стоимость печати газет"));
  EXPECT_EQ(seen.text, QString::fromUtf8("Поле «Тираж от»: введите целое число копий, например 10000."));
  EXPECT_EQ(seen.buttons, QStringList{QString::fromUtf8("ОК")});
}

TEST_F(MessageBoxTest, AQuestionHasTheSameTitleAndAnswersByTheButtonPressed) {
  const QString accept = QString::fromUtf8("Продолжить");
  const QString reject = QString::fromUtf8("Отмена");
  AnswerNextBox(seen, accept);
  EXPECT_TRUE(notifier.Confirm(QString::fromUtf8("Продолжить расчет?"), accept, reject));
  EXPECT_EQ(seen.title, QString::fromUtf8("Стоимость печати газет"));
  EXPECT_EQ(seen.buttons, (QStringList{accept, reject}));
  AnswerNextBox(seen, reject);
  EXPECT_FALSE(notifier.Confirm(QString::fromUtf8("Продолжить расчет?"), accept, reject));
}

}  // namespace
}  // namespace ui
