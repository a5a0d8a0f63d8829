// The three commands through fake desktop services: the cost sheet, the
// refusals with their messages, the letter and the site.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QUrlQuery>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "testsupport/CaseName.h"
#include "testsupport/Files.h"
#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using testsupport::ReadAll;

// Triggers the form's three commands and checks what leaves the window: the sheet on disk, the
// addresses handed to the opener, the messages, the questions and the progress. Each fixture test
// gets a fresh fake desktop and a form built on its services. The fakes record calls, and their
// answers are set before the press. A test that presses twice either clears the records in between
// or counts on from the first press. Tests that look at the focus show the window first, and those
// that replace a service build a form of their own afterwards.
class CommandTest : public ::testing::Test {
 protected:
  // Emits the button's signal directly, so the focus stays where the test put it. The work is done
  // by the time this returns, so results can be checked on the next line.
  void Calculate() { emit form.XpB1->Click(); }

  // Must stay above form: members are built in this order and destroyed in reverse, so the
  // services exist before the form and outlast it.
  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

TEST_F(CommandTest, CalculateWithTheStartValuesWritesTheCostSheetAndOpensIt) {
  testing::ShowActive(form);
  form.XpB1->setFocus();
  QTest::keyClick(form.XpB1, Qt::Key_Space);  // the button's own Click
  ASSERT_EQ(desktop.opener.urls.size(), 1u) << desktop.notifier.messages.join("\n").toStdString();
  EXPECT_TRUE(testing::IsHandedSheet(desktop.opener.urls[0], desktop.ReportPath()));
  // Compared byte for byte, so a change to the start values or the sheet's markup needs a new
  // golden file as well.
  EXPECT_EQ(ReadAll(desktop.ReportPath()), ReadAll(NEWSPAPER_GOLDEN_REPORT));
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  EXPECT_TRUE(desktop.notifier.questions.isEmpty());
  // Begun and ended match, so the progress display is closed again after a successful run.
  EXPECT_EQ(desktop.progress.begun, 1);
  EXPECT_EQ(desktop.progress.ended, 1);
}

struct RefusalCase {
  // The widget's object name, by which findChild looks it up.
  const char* box;    // Text1 ... Text4
  // Also goes into the test's name, so the same text must not be listed twice for one box.
  const char* typed;
  const char* message;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class RefusalTest : public CommandTest, public ::testing::WithParamInterface<RefusalCase> {};

// Makes a good sheet first, then spoils one box and presses again. At the end the same box gets
// 1000, a value that suits a run, a step and a price alike, so one repair serves the whole table.
TEST_P(RefusalTest, ARefusedInputNamesItsFieldFocusesItAndKeepsTheEarlierSheet) {
  testing::ShowActive(form);
  Calculate();
  const QByteArray earlier = ReadAll(desktop.ReportPath());
  // Without an earlier sheet the comparison below would hold for two empty reads and prove
  // nothing.
  ASSERT_FALSE(earlier.isEmpty());
  desktop.opener.urls.clear();

  auto* box = form.findChild<QLineEdit*>(GetParam().box);
  ASSERT_NE(box, nullptr);
  box->setText(GetParam().typed);
  // No case spoils Text2, so finding the focus on the case's box shows that the refusal moved it
  // there.
  form.Text2->setFocus();
  Calculate();
  // Comparing the whole list also shows that there was just one message.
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

// "0,4" is a valid number but rounds to 0 copies, so it gets a message of its own. 2147483648 is
// one more than the largest run allowed. The line break after 12000 and the direction mark before
// 26,7 cannot be seen in the box, which is why their message says to clear it rather than to
// correct it.
INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusalTest,
    ::testing::Values(RefusalCase{"Text1", "", "Поле «Тираж от»: введите целое число копий, например 10000."},
                      RefusalCase{"Text1", "десять", "Поле «Тираж от»: введите целое число копий, например 10000."},
                      RefusalCase{"Text1", "10 000",
                                  "Поле «Тираж от»: число вводится без пробелов; введите целое число копий, например "
                                  "10000."},
                      RefusalCase{"Text3", "0", "Поле «Шаг расчета»: шаг не может быть равен нулю; введите, например, 1000."},
                      RefusalCase{"Text3", "0,4",
                                  "Поле «Шаг расчета»: шаг округляется до целого числа копий, то есть до 0; введите, "
                                  "например, 1000."},
                      RefusalCase{"Text1", "2147483648",
                                  "Поле «Тираж от»: число слишком велико; введите целое число копий не больше "
                                  "2\u00A0147\u00A0483\u00A0647."},
                      RefusalCase{"Text4", "дорого",
                                  "Поле «Цена за кг»: введите цену за килограмм в рублях, например 26,7."},
                      RefusalCase{"Text1", "12000\n",
                                  "Поле «Тираж от»: число содержит невидимый знак (перевод строки или знак "
                                  "направления текста), например из скопированной таблицы; очистите поле и введите "
                                  "целое число копий, например 10000."},
                      RefusalCase{"Text4", "\u200F26,7",
                                  "Поле «Цена за кг»: число содержит невидимый знак (перевод строки или знак "
                                  "направления текста), например из скопированной таблицы; очистите поле и введите "
                                  "цену за килограмм в рублях, например 26,7."}),
    [](const auto& info) {
      // The box alone would not do as a name, since Text1 and others appear in several cases.
      return std::string(info.param.box) + "_" + testsupport::CaseName(info.param.typed);
    });

// «A3» typed in the Latin layout looks like «А3» and has no price: the
// message says which letter is wrong and what to type.
TEST_F(CommandTest, AFormatTypedWithALatinLetterIsToldSo) {
  testing::ShowActive(form);
  // This is the Latin letter, a different character from the Cyrillic one in the price list
  // although it looks the same.
  form.Combo5->setEditText(QStringLiteral("A3"));
  Calculate();
  EXPECT_EQ(desktop.notifier.messages,
            QStringList{"Поле «Изделие»: «A3» набрано с латинской буквой «A», а изделие пишется русскими буквами: "
                        "«А3». Выберите изделие в списке или наберите его в русской раскладке."});
  EXPECT_TRUE(desktop.opener.urls.empty());
  QWidget* focus = QApplication::focusWidget();
  // An editable list may hold the focus itself or through the line edit inside it; both count. The
  // null check comes before the parent is asked for.
  EXPECT_TRUE(focus == form.Combo5 || (focus != nullptr && focus->parentWidget() == form.Combo5));
}

// The coefficient follows from the number of pages, so the user puts it right by choosing in the
// page list, and the focus goes there instead of to the refused box.
TEST_F(CommandTest, ARefusedDerivedBoxSendsTheFocusToThePageList) {
  testing::ShowActive(form);
  form.Text6->setText(QStringLiteral("x"));
  Calculate();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].startsWith("Поле «Коэф. полос-ти»: "));
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == form.Combo4 || (focus != nullptr && focus->parentWidget() == form.Combo4));
}

// Runs from 1 to 200001 in steps of 1 make 200001 rows, enough for the question. The user declines
// first, then lowers the range until no question is needed.
TEST_F(CommandTest, ALargeCalculationIsConfirmedFirst) {
  form.Text1->setText(QStringLiteral("1"));
  form.Text2->setText(QStringLiteral("200001"));
  form.Text3->setText(QStringLiteral("1"));
  desktop.notifier.confirmAnswer = false;
  Calculate();
  ASSERT_EQ(desktop.notifier.questions.size(), 1);
  // Accepts an ordinary or a no-break space between the thousands; the exact character is checked
  // with the message texts.
  EXPECT_TRUE(desktop.notifier.questions[0].contains("200 001") ||
              desktop.notifier.questions[0].contains(QStringLiteral("200\u00A0001")))
      << desktop.notifier.questions[0].toStdString();
  EXPECT_TRUE(desktop.notifier.questions[0].contains(" МБ"));
  EXPECT_EQ(desktop.notifier.buttons, (QStringList{"Продолжить", "Отмена"}));
  EXPECT_FALSE(QFile::exists(desktop.ReportPath()));
  EXPECT_TRUE(desktop.opener.urls.empty());
  // The question comes before any work, so after a refusal the progress has not even begun.
  EXPECT_EQ(desktop.progress.begun, 0);

  form.Text2->setText(QStringLiteral("100000"));  // at the limit: no question
  Calculate();
  // Now there are exactly 100000 rows, and the count is still the one from before. The fake would
  // still answer no, so the sheet opened below also shows that nothing was asked.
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
  // At least one update shows that the calculation was under way when it was cancelled.
  EXPECT_GE(desktop.progress.updates, 1);
  EXPECT_EQ(ReadAll(desktop.ReportPath()), earlier);
  // Only the earlier sheet is listed, so the cancelled run left no partial file beside it.
  // QDir::Files keeps subfolders out of the list.
  EXPECT_EQ(QDir(desktop.folder.path()).entryList(QDir::Files), QStringList{"1.htm"});
  EXPECT_TRUE(desktop.opener.urls.empty());
  // The user cancelled, so there is nothing to report; this matches the empty text for Cancelled.
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

TEST_F(CommandTest, AnUnwritableFolderIsReportedOnce) {
  // No folder can be created under /proc, not even by root, so the write fails whoever runs the
  // test.
  desktop.services.reportFolders = [] { return report::ReportFolders{{"/proc/no-such-folder"}}; };
  // Built after the service was replaced, so this form is sure to get the new folder list.
  Form1 other(desktop.services);
  emit other.XpB1->Click();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].startsWith("Не удалось записать отчет «1.htm»"));
}

// A range that holds no run is refused on the step: «Тираж от» above «Тираж
// до» with a step up, or below it with a step down.
struct EmptyRangeCase {
  const char* name;
  const char* runFrom;
  const char* runTo;
  // Its sign has to agree with the direction from runFrom to runTo.
  const char* step;
  const char* message;
};

class EmptyRangeTest : public CommandTest, public ::testing::WithParamInterface<EmptyRangeCase> {};

TEST_P(EmptyRangeTest, IsRefusedOnTheStepAndKeepsTheEarlierSheet) {
  testing::ShowActive(form);
  Calculate();
  const QByteArray earlier = ReadAll(desktop.ReportPath());
  ASSERT_FALSE(earlier.isEmpty());
  desktop.opener.urls.clear();

  form.Text1->setText(QString::fromUtf8(GetParam().runFrom));
  form.Text2->setText(QString::fromUtf8(GetParam().runTo));
  form.Text3->setText(QString::fromUtf8(GetParam().step));
  // Puts the focus elsewhere first, so that finding it on the step box shows that the refusal
  // moved it.
  form.XpB1->setFocus();
  Calculate();
  EXPECT_EQ(desktop.notifier.messages, QStringList{QString::fromUtf8(GetParam().message)});
  EXPECT_EQ(QApplication::focusWidget(), form.Text3);
  // The whole step is selected, so typing a new one replaces it.
  EXPECT_EQ(form.Text3->selectedText(), form.Text3->text());
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_EQ(ReadAll(desktop.ReportPath()), earlier);
  EXPECT_EQ(desktop.Entries(), testing::SheetAndHanded());
}

// From 20000 a step of 1000 leads away from 10000, so there is no run to cost; with -1000 the same
// range would hold eleven.
INSTANTIATE_TEST_SUITE_P(
    Ranges, EmptyRangeTest,
    ::testing::Values(EmptyRangeCase{"UpFromAbove", "20000", "10000", "1000",
                                     "Поле «Шаг расчета»: в диапазоне нет ни одного тиража: «Тираж от» больше «Тираж "
                                     "до», а шаг больше нуля; введите шаг со знаком минус, например -1000, или "
                                     "поменяйте тиражи местами."},
                      EmptyRangeCase{"DownFromBelow", "10000", "20000", "-1000",
                                     "Поле «Шаг расчета»: в диапазоне нет ни одного тиража: «Тираж от» меньше «Тираж "
                                     "до», а шаг меньше нуля; введите шаг без знака минус, например 1000."}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts down through 20000, 15000 and 10000, with both ends included, which gives three rows.
TEST_F(CommandTest, ADownwardRangeWithADownwardStepIsCosted) {
  form.Text1->setText(QStringLiteral("20000"));
  form.Text2->setText(QStringLiteral("10000"));
  form.Text3->setText(QStringLiteral("-5000"));
  Calculate();
  ASSERT_EQ(desktop.opener.urls.size(), 1u) << desktop.notifier.messages.join("\n").toStdString();
  const QByteArray sheet = ReadAll(desktop.ReportPath());
  EXPECT_EQ(sheet.count("\r\n</TR>\r\n"), 3);  // the rows; the table head's row ends indented
  for (const char* run : {"20 000", "15 000", "10 000"}) {
    // The markup before the number ties it to the first cell of a row, so the same digits in
    // another column do not count.
    EXPECT_TRUE(sheet.contains(QByteArray("<TR>\r\n    <TD vAlign=top align=middle>") + run + "</TD>")) << run;
  }
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

TEST_F(CommandTest, AReportTheDesktopCannotOpenIsReported) {
  // False stands for a desktop that refuses the file at once. The sheet is already written by
  // then, so the message says so first and ends with its path.
  desktop.opener.answer = false;
  Calculate();
  EXPECT_EQ(desktop.notifier.messages,
            QStringList{QString::fromUtf8("Отчет записан, но открыть его не удалось: нет программы для просмотра "
                                          "HTML-файлов. Файл отчета: ") +
                        QDir::toNativeSeparators(desktop.ReportPath())});
}

// A sheet in a folder 320 characters deep: Windows' shell opens no file with
// a path that long, and the message says so; elsewhere it is the plain one.
TEST(DeepFolderTest, ASheetTheShellCannotReachByItsLengthIsToldSo) {
  testing::FakeDesktop desktop;
  // Grows by 24 characters a turn, so the path ends between 320 and 343 long while each added name
  // stays short enough for the file system.
  QString deep = desktop.folder.path();
  while (deep.size() < 320) deep += QStringLiteral("/folder-with-a-long-name");
  ASSERT_TRUE(QDir().mkpath(deep));
  desktop.services.reportFolders = [deep] { return report::ReportFolders{{deep.toStdString()}}; };
  desktop.opener.answer = false;
  Form1 form(desktop.services);
  emit form.XpB1->Click();
  const QString path = QDir::toNativeSeparators(deep + QStringLiteral("/1.htm"));
  // The sheet is written even this deep; the length only keeps it from being opened.
  ASSERT_TRUE(QFile::exists(deep + QStringLiteral("/1.htm")));
#ifdef _WIN32
  EXPECT_EQ(desktop.notifier.messages,
            QStringList{QString::fromUtf8("Отчет записан, но открыть его не удалось: путь к нему длиннее 259 знаков, "
                                          "а файлы с таким путем Windows не открывает. Перенесите калькулятор в "
                                          "папку с путем покороче. Файл отчета: ") +
                        path});
#else
  EXPECT_EQ(desktop.notifier.messages,
            QStringList{QString::fromUtf8("Отчет записан, но открыть его не удалось: нет программы для просмотра "
                                          "HTML-файлов. Файл отчета: ") +
                        path});
#endif
}

TEST_F(CommandTest, AnOpenerThatFailsAfterwardsIsReportedWithWhereTheSheetLies) {
  Calculate();
  ASSERT_EQ(desktop.opener.refusals.size(), 1u);
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  // Calls back as an opener does that took the address and failed later. Until then no message was
  // due, as checked just above.
  desktop.opener.refusals[0]();
  EXPECT_EQ(desktop.notifier.messages,
            QStringList{QString::fromUtf8("Отчет записан, но открыть его не удалось. Откройте файл отчета в "
                                          "браузере: ") +
                        QDir::toNativeSeparators(desktop.ReportPath())});
}

// Presses twice with a change in between, so a letter put together once and reused would fail.
TEST_F(CommandTest, LetterIsBuiltFromTheCurrentTextsAtEachPress) {
  emit form.XpB2->Click();
  form.Combo3->setEditText(QStringLiteral("48.8"));
  emit form.XpB2->Click();
  ASSERT_EQ(desktop.opener.urls.size(), 2u);
  const QUrl first = desktop.opener.urls[0];
  EXPECT_EQ(first.scheme(), "mailto");
  EXPECT_EQ(first.path(), "zakaz@vedran-print.example");
  // Decoded in full, because the Cyrillic text travels percent-encoded in the address.
  const QString body = QUrlQuery(first).queryItemValue("Body", QUrl::FullyDecoded);
  EXPECT_TRUE(body.startsWith("ПРОШУ РАССЧИТАТЬ"));
  EXPECT_TRUE(body.endsWith("Плотность бумаги: 45,5 г/кв. м"));
  // The point stays as typed: the letter passes the text on without reading it as a number.
  EXPECT_TRUE(QUrlQuery(desktop.opener.urls[1]).queryItemValue("Body", QUrl::FullyDecoded).endsWith("48.8 г/кв. м"));
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

// Near the longest letter a mail program is handed (32 000 characters of
// mailto:, each «Ж» six of them) and far beyond it.
struct LongLetterCase {
  const char* name;
  int letters;  // «Ж» typed into «Произ-во»
  bool opened;
};

class LongLetterTest : public CommandTest, public ::testing::WithParamInterface<LongLetterCase> {};

// 5000 letters take 30000 characters and leave 2000 for the rest of the letter, which is enough.
// 5200 take 31200, and the rest does not fit into the 800 left.
TEST_P(LongLetterTest, ALetterTooLongForAMailProgramIsRefusedWithAMessage) {
  form.Combo2->setEditText(QString(GetParam().letters, QChar(0x0416)));
  emit form.XpB2->Click();
  if (GetParam().opened) {
    ASSERT_EQ(desktop.opener.urls.size(), 1u) << desktop.notifier.messages.join("\n").toStdString();
    // Measured on the encoded address, since the limit applies to that form and not to the letters
    // as typed.
    EXPECT_LE(desktop.opener.urls[0].toEncoded().size(), 32000);
    EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  } else {
    EXPECT_TRUE(desktop.opener.urls.empty());
    EXPECT_EQ(desktop.notifier.messages,
              QStringList{QString::fromUtf8("Письмо не открыто: поля заказа слишком длинные для почтовой программы. "
                                            "Сократите их или напишите нам по адресу zakaz@vedran-print.example.")});
  }
}

INSTANTIATE_TEST_SUITE_P(Letters, LongLetterTest,
                         ::testing::Values(LongLetterCase{"FiveThousand", 5000, true},
                                           LongLetterCase{"FiveThousandTwoHundred", 5200, false},
                                           LongLetterCase{"AWholeCommandLine", 32767, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest letter handed over is 32 000 characters of mailto: to the
// character. The paper kind, which goes into the letter as typed, sets the
// length: a letter without it is measured first, then the kind is made of
// "a"s, one character each in the address.
class LongestLetterTest : public CommandTest, public ::testing::WithParamInterface<int> {};

// If the bare letter took 1500 characters, 30500 letters "a" would bring it to exactly 32000,
// which still opens, and one more would be refused.
TEST_P(LongestLetterTest, OpensUpTo32000CharactersAndNoMore) {
  form.Combo2->setEditText(QString());
  emit form.XpB2->Click();
  ASSERT_EQ(desktop.opener.urls.size(), 1u) << desktop.notifier.messages.join("\n").toStdString();
  // Measured afresh, so the test still meets the limit to the character when the letter's fixed
  // text changes.
  const qsizetype bare = desktop.opener.urls[0].toEncoded().size();
  const qsizetype length = 32000 + GetParam();
  form.Combo2->setEditText(QString(length - bare, u'a'));
  emit form.XpB2->Click();
  if (length <= 32000) {
    ASSERT_EQ(desktop.opener.urls.size(), 2u) << desktop.notifier.messages.join("\n").toStdString();
    EXPECT_EQ(desktop.opener.urls[1].toEncoded().size(), length);
    EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  } else {
    // The one address is from the measuring press, so the letter that was too long did not reach
    // the opener.
    EXPECT_EQ(desktop.opener.urls.size(), 1u);
    EXPECT_EQ(desktop.notifier.messages.size(), 1);
  }
}

// A minus sign is not allowed in a test name, so the offsets are spelled out in words.
INSTANTIATE_TEST_SUITE_P(Letters, LongestLetterTest, ::testing::Values(-1, 0, 1), [](const auto& info) {
  return info.param < 0 ? std::string("OneShort") : info.param == 0 ? std::string("Exactly") : std::string("OneOver");
});

TEST_F(CommandTest, SiteOpensOverHttps) {
  emit form.XpB3->Click();
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_EQ(desktop.opener.urls[0], QUrl("https://vedran-print.example"));
}

TEST_F(CommandTest, NoMailProgramOrBrowserGivesOneShortMessageEach) {
  desktop.opener.answer = false;
  emit form.XpB2->Click();
  emit form.XpB3->Click();
  // One message for each press, in the order of the presses, so the letter's comes first and the
  // site's second.
  ASSERT_EQ(desktop.notifier.messages.size(), 2);
  EXPECT_TRUE(desktop.notifier.messages[0].contains("zakaz@vedran-print.example"));
  EXPECT_TRUE(desktop.notifier.messages[1].contains("https://vedran-print.example"));
}

}  // namespace
}  // namespace ui
