// The message boxes over the window as the user meets them: under one short
// title of their own, not the window's long one, with the text and buttons
// they were given.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QRegularExpression>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest/QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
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
  int width = 0;
  int widestPiece = 0;  // the widest stretch of the shown text that has no place to break
  int labelWidth = 0;
  QString labelText;  // as the message's label shows it, with its places to break
  QString copied;  // what Ctrl+C in the box put on the clipboard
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
    QTest::keySequence(box, QKeySequence::Copy);
    seen = SeenBox{box->windowTitle(), box->text(), {}, ShownText(*box), box->width(), 0, 0, {},
                   QGuiApplication::clipboard()->text()};
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      seen.labelWidth = label->width();
      seen.labelText = label->text();
      static const QRegularExpression breaks(QStringLiteral("[\\s\\x{200B}]+"));
      for (const QString& piece : label->text().split(breaks, Qt::SkipEmptyParts)) {
        seen.widestPiece = std::max(seen.widestPiece, label->fontMetrics().horizontalAdvance(piece));
      }
    }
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

// A long path has no spaces to wrap at; the box wraps it all the same, cuts
// nothing off and stays within the screen, its text as given.
struct LongWordCase {
  const char* name;
  QString text;
  bool folderNamesWhole;  // each folder's name is short enough to stay on one line
};

void PrintTo(const LongWordCase& param, std::ostream* out) { *out << param.name; }

QString Repeated(const char* piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += QString::fromUtf8(piece);
  return text;
}

class LongWordTest : public MessageBoxTest, public ::testing::WithParamInterface<LongWordCase> {};

TEST_P(LongWordTest, TheBoxFitsTheScreen) {
  AnswerNextBox(seen, QString::fromUtf8("ОК"));
  notifier.Inform(GetParam().text);
  const QChar breakHere(0x200B);
  EXPECT_EQ(QString(seen.text).remove(breakHere), GetParam().text);
  // The box shows the message itself, with places to break and nothing else added or lost.
  EXPECT_EQ(QString(seen.labelText).remove(breakHere), GetParam().text);
#ifdef _WIN32
  // Qt's message boxes copy their text with Ctrl+C on Windows.
  EXPECT_TRUE(seen.copied.contains(GetParam().text)) << seen.copied.toStdString();
#endif
  EXPECT_GT(seen.labelWidth, 0);
  EXPECT_LE(seen.widestPiece, seen.labelWidth);  // nothing is cut off at the label's edge
  EXPECT_LE(seen.width, window.screen()->availableGeometry().width());
  if (GetParam().folderNamesWhole) {
    for (qsizetype at = seen.labelText.indexOf(breakHere); at >= 0; at = seen.labelText.indexOf(breakHere, at + 1)) {
      ASSERT_GT(at, 0);
      EXPECT_TRUE(seen.labelText[at - 1] == u'\\' || seen.labelText[at - 1] == u'/') << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongWordTest,
    ::testing::Values(
        LongWordCase{"WindowsPath", QString::fromUtf8("Отчет записан. Файл отчета: C:\\") +
                                        Repeated("Очень_длинное_имя_папки\\", 13) + QString::fromUtf8("1.htm"),
                     true},
        LongWordCase{"LinuxPath", QString::fromUtf8("Файл отчета: /home/") + Repeated("очень-длинное-имя/", 17) +
                                      QString::fromUtf8("1.htm"),
                     true},
        LongWordCase{"NoSeparatorAtAll", QString::fromUtf8("Папка ") + Repeated("Ж", 250) +
                                             QString::fromUtf8(" не найдена."),
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
