// The message boxes over the window as the user meets them: under one short
// title of their own, not the window's long one, with the text and buttons
// they were given.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ui/Desktop.h"

namespace ui {
namespace {

struct SeenBox {
  QString title;
  QString text;
  QStringList buttons;
  QString shown;  // the text as the box shows it, read as a screen reader reads it
};

// The text of the box's message label as shown: a label that takes its text
// for markup shows (and tells a screen reader) the text without its tags.
QString ShownText(const QMessageBox& box) {
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (label->text() != box.text()) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
  }
  return {};
}

// Waits for the next modal message box, notes it and presses `press`.
void AnswerNextBox(SeenBox& seen, const QString& press) {
  QTimer::singleShot(10, [&seen, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      AnswerNextBox(seen, press);
      return;
    }
    seen = SeenBox{box->windowTitle(), box->text(), {}, ShownText(*box)};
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

// A folder or file name may look like markup; every message shows its text as
// it is, tags and line breaks included.
struct MarkupCase {
  const char* name;
  bool question;
  const char* text;
};

void PrintTo(const MarkupCase& param, std::ostream* out) { *out << param.name; }

class MessageMarkupTest : public MessageBoxTest, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(MessageMarkupTest, TheTextIsShownAsItIs) {
  const QString text = QString::fromUtf8(GetParam().text);
  const QString ok = QString::fromUtf8("ОК");
  AnswerNextBox(seen, ok);
  if (GetParam().question) {
    notifier.Confirm(text, ok, QString::fromUtf8("Отмена"));
  } else {
    notifier.Inform(text);
  }
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(seen.shown, text);
}

constexpr MarkupCase kMarkupCases[] = {
    {"HeadingInAFolderName", false,
     "Отчет сохранен в /home/u/<h1>Отчеты</h1>/1.htm, но открыть его не удалось."},
    {"BoldAndEntityOverTwoLines", false, "<b>Папка</b> &amp; отчет\nвторая строка"},
    {"TagsInAQuestion", true, "<i>Отчет</i> займет 12,0 МБ. Продолжить?"},
};

INSTANTIATE_TEST_SUITE_P(Texts, MessageMarkupTest, ::testing::ValuesIn(kMarkupCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
