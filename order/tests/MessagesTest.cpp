// The form's messages as UTF-8: a refusal of each kind, the failed saves, the
// question before a large sheet and the desktop's answers.
#include "order/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace order {
namespace {

using report::CalcError;
using report::Field;
using report::Problem;

// One error as the calculation reports it and the whole message the user should read. The
// comparison is exact, so the no-break spaces within numbers count too.
struct MessageCase {
  const char* name;
  CalcError error;
  const char* message;
};

class RefusalMessageTest : public ::testing::TestWithParam<MessageCase> {};

// For an unreadable number the message is the quoted field name followed by the field's own hint.
// Other problems put a reason before the hint, as for a roll width of zero, or replace the hint
// altogether, as for a run above the price list.
TEST_P(RefusalMessageTest, NamesTheFieldAndSaysWhatToType) {
  EXPECT_EQ(RefusalMessage(GetParam().error), GetParam().message);
}

// A refusal without the typed text, for messages that need only the field and the problem. The
// Latin letter cases build their CalcError by hand because their message may quote what was typed.
CalcError Refusal(Field field, Problem problem) { return CalcError{field, problem, {}, {}, false}; }

// A failed save belongs to no field, so the field is nullopt. The folders are those the message
// names; with none given, it falls back to a general description of where reports go.
CalcError NotWritten(std::vector<std::string> folders, bool writeStarted,
                     report::WriteTrouble trouble = report::WriteTrouble::Other) {
  return CalcError{std::nullopt, Problem::CannotWrite, {}, std::move(folders), writeStarted, trouble};
}

// The hint about a Latin letter needs three things at once: the format field, a capital "A" and a
// format that exists. "a2", "A4" and "A3" typed as a page count each miss one and get the general
// price list message. An OutOfRange run names its limit, 2 147 483 647, while a price repeats its
// hint. A cancelled calculation gives an empty message, so a caller has to expect a text with
// nothing to show.
INSTANTIATE_TEST_SUITE_P(
    Problems, RefusalMessageTest,
    ::testing::Values(
        MessageCase{"NotANumber", Refusal(Field::Density, Problem::NotANumber),
                    "Поле «Плотность»: введите плотность бумаги в г/кв. м, например 45,5."},
        MessageCase{"DerivedNotANumber", Refusal(Field::PageCoefficient, Problem::NotANumber),
                    "Поле «Коэф. полос-ти»: выберите количество полос в списке «К-во полос», и поле заполнится "
                    "само."},
        MessageCase{"RunTooLarge", Refusal(Field::RunTo, Problem::OutOfRange),
                    "Поле «Тираж до»: число слишком велико; введите целое число копий не больше "
                    "2\u00A0147\u00A0483\u00A0647."},
        MessageCase{"PriceTooLarge", Refusal(Field::PricePerKg, Problem::OutOfRange),
                    "Поле «Цена за кг»: число слишком велико; введите цену за килограмм в рублях, например 26,7."},
        MessageCase{"RunAboveBands", Refusal(Field::RunTo, Problem::RunAboveBands),
                    "Поле «Тираж до»: прайс-лист действует для тиражей до 40\u00A0000\u00A0000 экз.; введите тираж "
                    "поменьше."},
        MessageCase{"RollWidthNotAboveZero", Refusal(Field::RollWidth, Problem::NotAboveZero),
                    "Поле «Формат»: нужно число больше нуля; выберите ширину роля в списке: 700, 800 или 840."},
        // A format typed with a Latin letter that looks like the Cyrillic one.
        MessageCase{"LatinLetterInFormat", CalcError{Field::Format, Problem::NotInPriceList, "A3", {}, false},
                    "Поле «Изделие»: «A3» набрано с латинской буквой «A», а изделие пишется русскими буквами: «А3». "
                    "Выберите изделие в списке или наберите его в русской раскладке."},
        MessageCase{"LowerCaseLatinLetterInFormat", CalcError{Field::Format, Problem::NotInPriceList, "a2", {}, false},
                    "Поле «Изделие»: для такого изделия и количества полос в прайс-листе нет цены; выберите изделие "
                    "и количество полос в списках."},
        MessageCase{"LatinLookAlikeOfNoFormat", CalcError{Field::Format, Problem::NotInPriceList, "A4", {}, false},
                    "Поле «Изделие»: для такого изделия и количества полос в прайс-листе нет цены; выберите изделие "
                    "и количество полос в списках."},
        MessageCase{"LatinLetterInPages", CalcError{Field::Pages, Problem::NotInPriceList, "A3", {}, false},
                    "Поле «К-во полос»: для такого изделия и количества полос в прайс-листе нет цены; выберите "
                    "изделие и количество полос в списках."},
        MessageCase{"StaleImposition", Refusal(Field::Rolls, Problem::StaleImposition),
                    "Поле «К-во ролей»: значение не соответствует изделию и количеству полос; выберите количество "
                    "полос в списке заново."},
        MessageCase{"DiskFull", NotWritten({"/media/anna/USB"}, true, report::WriteTrouble::DiskFull),
                    "Не удалось записать отчет «1.htm» в папку «/media/anna/USB»: на диске не хватает места. "
                    "Освободите место на диске и повторите расчет. Прежний отчет не изменен."},
        MessageCase{"OnlySystemFolders", NotWritten({"/opt/a", "/usr/b"}, false, report::WriteTrouble::SystemFolder),
                    "Не удалось записать отчет «1.htm»: в системные папки калькулятор отчет не записывает, а все "
                    "папки для него системные: «/opt/a», «/usr/b». Скопируйте калькулятор в свою папку и "
                    "запустите его оттуда. Прежний отчет не изменен."},
        MessageCase{"NoFolderNamed", NotWritten({}, false),
                    "Не удалось записать отчет «1.htm» ни в одну из папок: папку программы, папку данных "
                    "пользователя. Проверьте, что в этих папках можно создавать файлы. Прежний отчет не изменен."},
        MessageCase{"Cancelled", CalcError{std::nullopt, Problem::Cancelled, {}, {}, false}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The plan's two numbers are the rows of the table and the bytes of the file, in that order.
struct QuestionCase {
  const char* name;
  report::SizePlan plan;
  const char* size;  // as the question says it
};

// The unit is chosen from the bytes before rounding, so one byte below a megabyte reads "1 024 КБ"
// and not "1,0 МБ". Kilobytes are whole: 2560 / 1024 = 2.5 gives 3. Larger units keep one decimal:
// 1310720 bytes are 1.25 МБ and give "1,3". The gigabyte case lies just under 3.05 and so stays
// "3,0".
class LargeSheetQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

// Only the row count and the size vary. The blank line before the closing question is part of the
// text.
TEST_P(LargeSheetQuestionTest, GivesTheRowsAndTheSizeTheRussianWay) {
  EXPECT_EQ(LargeSheetQuestion(GetParam().plan),
            std::string("Отчет будет очень большим: строк в таблице — ") + GetParam().size +
                ". Расчет может занять много времени, а браузер может открывать такой файл медленно.\n\nПродолжить "
                "расчет?");
}

// A size's exact half goes up, as the desktop's number formatting takes it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LargeSheetQuestionTest,
    ::testing::Values(QuestionCase{"HalfKilobyteUp", {100001, 2560}, "100\u00A0001, размер файла — около 3 КБ"},
                      QuestionCase{"JustBelowAMegabyte", {100001, 1024 * 1024 - 1},
                                   "100\u00A0001, размер файла — около 1\u00A0024 КБ"},
                      QuestionCase{"HalfTenthUp", {100001, 1310720}, "100\u00A0001, размер файла — около 1,3 МБ"},
                      QuestionCase{"ThousandMegabytes", {1234567, std::int64_t{1000} * 1024 * 1024},
                                   "1\u00A0234\u00A0567, размер файла — около 1\u00A0000,0 МБ"},
                      QuestionCase{"Gigabytes", {40000000, std::int64_t{3} * 1024 * 1024 * 1024 + 53687091},
                                   "40\u00A0000\u00A0000, размер файла — около 3,0 ГБ"}),
    [](const auto& info) { return std::string(info.param.name); });

// These groups run through the whole number, unlike the letter's runs, where 1500000 becomes "1500
// 000" with one ordinary blank. The no-break space keeps a number from being split at the end of a
// line.
TEST(GroupedNumber, GroupsByThreesWithNoBreakSpaces) {
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  // The smallest number that takes a separator; 999 above is the largest without one.
  EXPECT_EQ(GroupedNumber(1000), "1\u00A0000");
  // The sign stands outside the grouping: seven digits split as 1, 234 and 567, with no space
  // after the minus.
  EXPECT_EQ(GroupedNumber(-1234567), "-1\u00A0234\u00A0567");
  // The magnitude of this value does not fit a signed 64-bit integer, so code that negates first
  // and groups afterwards would overflow.
  EXPECT_EQ(GroupedNumber(INT64_MIN), "-9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0808");
}

// Every message about a report says first that it was written, so that a failed opening is not
// taken for a failed calculation. Where a path or an address is known, it is given so that the
// user can go on by hand.
TEST(DesktopAnswers, SayWhatCouldNotBeOpenedAndWhereToFindIt) {
  EXPECT_EQ(ReportNotOpenedMessage("/tmp/1.htm"),
            "Отчет записан, но открыть его не удалось: нет программы для просмотра HTML-файлов. Файл отчета: "
            "/tmp/1.htm");
  // Unlike the message above, this one names no cause, since a program was there but did not open
  // the file.
  EXPECT_EQ(ReportOpenerFailedMessage("C:\\1.htm"),
            "Отчет записан, но открыть его не удалось. Откройте файл отчета в браузере: C:\\1.htm");
  // Takes no path: once the folder has moved, the old one would lead the user to the wrong place.
  EXPECT_EQ(ReportFolderMovedMessage(),
            "Отчет записан, но папку с ним во время записи переместили, и найти отчет по имени не удалось.");
  // The new report is already in its place here; what is in doubt is whether it outlasts a power
  // cut, so the message warns and does not speak of a failure.
  EXPECT_EQ(ReportNotSyncedMessage("/tmp/1.htm"),
            "Новый отчет записан, но диск не подтвердил его сохранение: при внезапном отключении питания новый отчет "
            "может пропасть, и на его месте окажется прежний. Файл отчета: /tmp/1.htm");
  EXPECT_EQ(LetterNotOpenedMessage("a@b.example"),
            "Не удалось открыть почтовую программу. Напишите нам по адресу a@b.example.");
  EXPECT_EQ(SiteNotOpenedMessage("https://b.example"), "Не удалось открыть браузер. Адрес нашего сайта: https://b.example");
  // The limit is passed in and printed as given, so the caller's check and the number the user
  // reads can be the same.
  EXPECT_EQ(ReportPathTooLongMessage("C:\\a\\1.htm", 259),
            "Отчет записан, но открыть его не удалось: путь к нему длиннее 259 знаков, а файлы с таким путем Windows "
            "не открывает. Перенесите калькулятор в папку с путем покороче. Файл отчета: C:\\a\\1.htm");
  // The address is repeated because the letter was never opened, and the user may still write
  // without the form.
  EXPECT_EQ(LetterTooLongMessage("a@b.example"),
            "Письмо не открыто: поля заказа слишком длинные для почтовой программы. Сократите их или напишите нам по "
            "адресу a@b.example.");
  EXPECT_EQ(kMessageTitle, "Стоимость печати газет");
}

}  // namespace
}  // namespace order
