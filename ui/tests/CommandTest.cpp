// The three commands through fake desktop services: the cost sheet, the
// refusals with their messages, the letter and the site.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QUrlQuery>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "testsupport/Files.h"
#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using testsupport::ReadAll;

class CommandTest : public ::testing::Test {
 protected:
  void Calculate() { emit form.XpB1->Click(); }

  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

TEST_F(CommandTest, CalculateWithTheStartValuesWritesTheCostSheetAndOpensIt) {
  testing::ShowActive(form);
  form.XpB1->setFocus();
  QTest::keyClick(form.XpB1, Qt::Key_Space);  // the button's own Click
  ASSERT_EQ(desktop.opener.urls.size(), 1u) << desktop.notifier.messages.join("\n").toStdString();
  EXPECT_TRUE(testing::IsHandedSheet(desktop.opener.urls[0], desktop.ReportPath()));
  EXPECT_EQ(ReadAll(desktop.ReportPath()), ReadAll(NEWSPAPER_GOLDEN_REPORT));
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  EXPECT_TRUE(desktop.notifier.questions.isEmpty());
  EXPECT_EQ(desktop.progress.begun, 1);
  EXPECT_EQ(desktop.progress.ended, 1);
}

struct RefusalCase {
  const char* box;    // Text1 ... Text4
  const char* typed;
  const char* message;
};

class RefusalTest : public CommandTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ARefusedInputNamesItsFieldFocusesItAndKeepsTheEarlierSheet) {
  testing::ShowActive(form);
  Calculate();
  const QByteArray earlier = ReadAll(desktop.ReportPath());
  ASSERT_FALSE(earlier.isEmpty());
  desktop.opener.urls.clear();

  auto* box = form.findChild<QLineEdit*>(GetParam().box);
  ASSERT_NE(box, nullptr);
  box->setText(GetParam().typed);
  form.Text2->setFocus();
  Calculate();
  EXPECT_EQ(desktop.notifier.messages, QStringList{GetParam().message});
  EXPECT_EQ(QApplication::focusWidget(), box);
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_EQ(ReadAll(desktop.ReportPath()), earlier);

  // The window stays usable: put the text right and calculate again.
  box->setText(QStringLiteral("1000"));
  desktop.notifier.messages.clear();
  Calculate();
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  EXPECT_EQ(desktop.opener.urls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusalTest,
    ::testing::Values(RefusalCase{"Text1", "", "Поле «Тираж от»: введите целое число копий, например 10000."},
                      RefusalCase{"Text1", "десять", "Поле «Тираж от»: введите целое число копий, например 10000."},
                      RefusalCase{"Text3", "0", "Поле «Шаг расчета»: шаг не может быть равен нулю; введите, например, 1000."},
                      RefusalCase{"Text4", "дорого",
                                  "Поле «Цена за кг»: введите цену за килограмм в рублях, например 26,7."}));

TEST_F(CommandTest, ARefusedDerivedBoxSendsTheFocusToThePageList) {
  testing::ShowActive(form);
  form.Text6->setText(QStringLiteral("x"));
  Calculate();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].startsWith("Поле «Коэф. полос-ти»: "));
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == form.Combo4 || (focus != nullptr && focus->parentWidget() == form.Combo4));
}

TEST_F(CommandTest, ALargeCalculationIsConfirmedFirst) {
  form.Text1->setText(QStringLiteral("1"));
  form.Text2->setText(QStringLiteral("200001"));
  form.Text3->setText(QStringLiteral("1"));
  desktop.notifier.confirmAnswer = false;
  Calculate();
  ASSERT_EQ(desktop.notifier.questions.size(), 1);
  EXPECT_TRUE(desktop.notifier.questions[0].contains("200 001") ||
              desktop.notifier.questions[0].contains(QStringLiteral("200\u00A0001")))
      << desktop.notifier.questions[0].toStdString();
  EXPECT_TRUE(desktop.notifier.questions[0].contains(" МБ"));
  EXPECT_EQ(desktop.notifier.buttons, (QStringList{"Продолжить", "Отмена"}));
  EXPECT_FALSE(QFile::exists(desktop.ReportPath()));
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_EQ(desktop.progress.begun, 0);

  form.Text2->setText(QStringLiteral("100000"));  // at the limit: no question
  Calculate();
  EXPECT_EQ(desktop.notifier.questions.size(), 1);
  EXPECT_EQ(desktop.opener.urls.size(), 1u);
}

TEST_F(CommandTest, CancellingTheProgressChangesNothingOnDisk) {
  Calculate();
  const QByteArray earlier = ReadAll(desktop.ReportPath());
  desktop.opener.urls.clear();
  form.Text2->setText(QStringLiteral("30000"));
  desktop.progress.cancel = true;
  Calculate();
  EXPECT_GE(desktop.progress.updates, 1);
  EXPECT_EQ(ReadAll(desktop.ReportPath()), earlier);
  EXPECT_EQ(QDir(desktop.folder.path()).entryList(QDir::Files), QStringList{"1.htm"});
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

TEST_F(CommandTest, AnUnwritableFolderIsReportedOnce) {
  desktop.services.reportFolders = [] { return report::ReportFolders{{"/proc/no-such-folder"}}; };
  Form1 other(desktop.services);
  emit other.XpB1->Click();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].startsWith("Не удалось записать отчет «1.htm»"));
}

TEST_F(CommandTest, AnEmptyRangeStillWritesTheSheetAndOpensIt) {
  form.Text1->setText(QStringLiteral("20000"));
  form.Text2->setText(QStringLiteral("10000"));
  Calculate();
  ASSERT_EQ(desktop.opener.urls.size(), 1u) << desktop.notifier.messages.join("\n").toStdString();
  EXPECT_TRUE(testing::IsHandedSheet(desktop.opener.urls[0], desktop.ReportPath()));
  EXPECT_TRUE(ReadAll(desktop.ReportPath()).endsWith("</BODY></HTML>\r\r\n<P>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                                                     "&nbsp;&nbsp;&nbsp;\xCE\xC0\xCE \"\xC2\xE5\xE4\xF0\xE0\xED\xFC\"\r\n"));
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

TEST_F(CommandTest, AReportTheDesktopCannotOpenIsReported) {
  desktop.opener.answer = false;
  Calculate();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].contains(QDir::toNativeSeparators(desktop.ReportPath())));
}

TEST_F(CommandTest, LetterIsBuiltFromTheCurrentTextsAtEachPress) {
  emit form.XpB2->Click();
  form.Combo3->setEditText(QStringLiteral("48.8"));
  emit form.XpB2->Click();
  ASSERT_EQ(desktop.opener.urls.size(), 2u);
  const QUrl first = desktop.opener.urls[0];
  EXPECT_EQ(first.scheme(), "mailto");
  EXPECT_EQ(first.path(), "zakaz@vedran-print.example");
  const QString body = QUrlQuery(first).queryItemValue("Body", QUrl::FullyDecoded);
  EXPECT_TRUE(body.startsWith("ПРОШУ РАССЧИТАТЬ"));
  EXPECT_TRUE(body.endsWith("Плотность бумаги: 45,5 г/кв. м"));
  EXPECT_TRUE(QUrlQuery(desktop.opener.urls[1]).queryItemValue("Body", QUrl::FullyDecoded).endsWith("48.8 г/кв. м"));
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

TEST_F(CommandTest, SiteOpensOverHttps) {
  emit form.XpB3->Click();
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_EQ(desktop.opener.urls[0], QUrl("https://vedran-print.example"));
}

TEST_F(CommandTest, NoMailProgramOrBrowserGivesOneShortMessageEach) {
  desktop.opener.answer = false;
  emit form.XpB2->Click();
  emit form.XpB3->Click();
  ASSERT_EQ(desktop.notifier.messages.size(), 2);
  EXPECT_TRUE(desktop.notifier.messages[0].contains("zakaz@vedran-print.example"));
  EXPECT_TRUE(desktop.notifier.messages[1].contains("https://vedran-print.example"));
}

}  // namespace
}  // namespace ui
