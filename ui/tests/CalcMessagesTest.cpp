// The Russian texts of a refused calculation, one for each kind of refusal,
// and the question before a very large sheet.
#include "ui/CalcMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

using report::CalcError;
using report::Field;
using report::Problem;

// Pins the exact Russian wording of the calculator's messages. Two tables drive most of it: a case
// pairs an input with its expected text, and a parameterised test passes the input to one function
// and compares the results whole. The remaining tests call the message functions directly with
// fixed paths and addresses. The cases share no state and open no window, so they can run in any
// order. A change of wording has to be made here and in the function together.
struct MessageCase {
  // Becomes the end of the test's name through the generator below the table, so it must be unique
  // there and hold only letters, digits or underscores.
  const char* name;
  CalcError error;
  // The whole text, not a fragment. It is empty where there is nothing to tell the user, as after
  // a cancel.
  const char* message;
};

class CalcErrorMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CalcErrorMessageTest, SaysWhatWentWrongAndWhatToDo) {
  // The escapes for the no-break space become bytes at compile time, so this decoding gives the
  // right character only if narrow literals are compiled as UTF-8.
  EXPECT_EQ(CalcErrorMessage(GetParam().error), QString::fromUtf8(GetParam().message));
}

// Builds a refusal caused by one box. The folder list stays empty and writeStarted is false
// because nothing has been written yet, and the kind of write trouble is left to its default.
CalcError Refusal(Field field, Problem problem) { return CalcError{field, problem, {}, {}, false}; }

// Builds a failed write. With the default trouble, writeStarted picks the wording: true gives "the
// write broke off" with the one folder named, false says that none of the listed folders took the
// sheet. The other kinds of trouble have texts of their own, which give the cause and the remedy.
CalcError NotWritten(std::vector<std::string> folders, bool writeStarted,
                     report::WriteTrouble trouble = report::WriteTrouble::Other) {
  // No box is to blame, so the field is nullopt and the expected texts start with the failure
  // instead of a field's name.
  return CalcError{std::nullopt, Problem::CannotWrite, {}, std::move(folders), writeStarted, trouble};
}

// The same problem ends differently by field: a run or step that is too large is told the limit,
// 2147483647, the largest 32-bit signed integer, while a price that is too large gets just an
// example. StepZero and StepRoundsToZero stay apart, so that someone who typed a fraction learns
// why it counts as 0. With an empty folder list the message describes the two usual folders in
// words, as there are no paths to quote. Cancelled gives an empty text, since the user stopped the
// calculation.
INSTANTIATE_TEST_SUITE_P(
    Problems, CalcErrorMessageTest,
    ::testing::Values(
        MessageCase{"NotANumber", Refusal(Field::Density, Problem::NotANumber),
                    "Поле «Плотность»: введите плотность бумаги в г/кв. м, например 45,5."},
        MessageCase{"RunWithBlanks", Refusal(Field::RunFrom, Problem::BlanksInNumber),
                    "Поле «Тираж от»: число вводится без пробелов; введите целое число копий, например 10000."},
        MessageCase{"PriceWithBlanks", Refusal(Field::PricePerKg, Problem::BlanksInNumber),
                    "Поле «Цена за кг»: число вводится без пробелов; введите цену за килограмм в рублях, "
                    "например 26,7."},
        MessageCase{"RunTooLarge", Refusal(Field::RunTo, Problem::OutOfRange),
                    "Поле «Тираж до»: число слишком велико; введите целое число копий не больше "
                    "2\u00A0147\u00A0483\u00A0647."},
        MessageCase{"StepTooLarge", Refusal(Field::RunStep, Problem::OutOfRange),
                    "Поле «Шаг расчета»: число слишком велико; введите целое число копий не больше "
                    "2\u00A0147\u00A0483\u00A0647."},
        MessageCase{"PriceTooLarge", Refusal(Field::PricePerKg, Problem::OutOfRange),
                    "Поле «Цена за кг»: число слишком велико; введите цену за килограмм в рублях, например 26,7."},
        MessageCase{"StepZero", Refusal(Field::RunStep, Problem::StepZero),
                    "Поле «Шаг расчета»: шаг не может быть равен нулю; введите, например, 1000."},
        MessageCase{"StepRoundsToZero", Refusal(Field::RunStep, Problem::StepRoundsToZero),
                    "Поле «Шаг расчета»: шаг округляется до целого числа копий, то есть до 0; введите, например, "
                    "1000."},
        MessageCase{"UpwardStepNoRuns", Refusal(Field::RunStep, Problem::UpwardStepNoRuns),
                    "Поле «Шаг расчета»: в диапазоне нет ни одного тиража: «Тираж от» больше «Тираж до», а шаг "
                    "больше нуля; введите шаг со знаком минус, например -1000, или поменяйте тиражи местами."},
        MessageCase{"DownwardStepNoRuns", Refusal(Field::RunStep, Problem::DownwardStepNoRuns),
                    "Поле «Шаг расчета»: в диапазоне нет ни одного тиража: «Тираж от» меньше «Тираж до», а шаг "
                    "меньше нуля; введите шаг без знака минус, например 1000."},
        MessageCase{"SequenceOverflow", Refusal(Field::RunStep, Problem::SequenceOverflow),
                    "Поле «Шаг расчета»: тиражи расчета выходят за 2\u00A0147\u00A0483\u00A0647 экз.; уменьшите "
                    "тираж или шаг."},
        MessageCase{"SheetsOverflow", Refusal(Field::RunTo, Problem::SheetsOverflow),
                    "Поле «Тираж до»: тираж с таким количеством полос слишком велик для расчета; уменьшите тираж."},
        MessageCase{"RunBelowOne", Refusal(Field::RunFrom, Problem::RunBelowOne),
                    "Поле «Тираж от»: тираж должен быть не меньше 1 экз.; введите, например, 10000."},
        MessageCase{"RunAboveBands", Refusal(Field::RunTo, Problem::RunAboveBands),
                    "Поле «Тираж до»: прайс-лист действует для тиражей до 40\u00A0000\u00A0000 экз.; введите тираж "
                    "поменьше."},
        MessageCase{"NotAboveZero", Refusal(Field::RollWidth, Problem::NotAboveZero),
                    "Поле «Формат»: нужно число больше нуля; выберите ширину роля в списке: 700, 800 или 840."},
        MessageCase{"Negative", Refusal(Field::PricePerKg, Problem::Negative),
                    "Поле «Цена за кг»: цена не может быть меньше нуля; введите цену за килограмм в рублях, "
                    "например 26,7."},
        MessageCase{"NotInPriceList", Refusal(Field::Pages, Problem::NotInPriceList),
                    "Поле «К-во полос»: для такого изделия и количества полос в прайс-листе нет цены; выберите "
                    "изделие и количество полос в списках."},
        MessageCase{"StaleImposition", Refusal(Field::Rolls, Problem::StaleImposition),
                    "Поле «К-во ролей»: значение не соответствует изделию и количеству полос; выберите количество "
                    "полос в списке заново."},
        MessageCase{"WriteBrokeOff", NotWritten({"/home/user/.local/share/newspaper-cost"}, true),
                    "Не удалось записать отчет «1.htm» в папку «/home/user/.local/share/newspaper-cost»: запись "
                    "прервалась. Проверьте, что на диске есть место. Прежний отчет не изменен."},
        MessageCase{"DiskFull", NotWritten({"/media/anna/USB"}, true, report::WriteTrouble::DiskFull),
                    "Не удалось записать отчет «1.htm» в папку «/media/anna/USB»: на диске не хватает места. "
                    "Освободите место на диске и повторите расчет. Прежний отчет не изменен."},
        MessageCase{"FolderRefusesWrites", NotWritten({"/media/anna/USB"}, true, report::WriteTrouble::Refused),
                    "Не удалось записать отчет «1.htm» в папку «/media/anna/USB»: папка перестала принимать запись "
                    "— диск стал доступен только для чтения или пропало право на запись в папку. Проверьте, что в "
                    "папку можно записывать файлы. Прежний отчет не изменен."},
        MessageCase{"SheetOpenInAnotherProgram",
                    NotWritten({"C:\\Расчеты"}, true, report::WriteTrouble::SheetInUse),
                    "Не удалось записать отчет «1.htm» в папку «C:\\Расчеты»: отчет открыт в другой программе, и "
                    "она не дает его заменить. Закройте отчет в этой программе (например, в браузере) и повторите "
                    "расчет. Прежний отчет не изменен."},
        MessageCase{"OnlySystemFolders",
                    NotWritten({"/opt/data/Vedran/newspaper-cost"}, false, report::WriteTrouble::SystemFolder),
                    "Не удалось записать отчет «1.htm»: в системные папки калькулятор отчет не записывает, а все "
                    "папки для него системные: «/opt/data/Vedran/newspaper-cost». Скопируйте калькулятор в свою "
                    "папку и запустите его оттуда. Прежний отчет не изменен."},
        MessageCase{"NoFolderTookIt", NotWritten({"/opt/newspaper-cost", "/home/user/data"}, false),
                    "Не удалось записать отчет «1.htm» ни в одну из папок: «/opt/newspaper-cost», "
                    "«/home/user/data». Проверьте, что в этих папках можно создавать файлы. Прежний отчет не "
                    "изменен."},
        MessageCase{"NoFolderNamed", NotWritten({}, false),
                    "Не удалось записать отчет «1.htm» ни в одну из папок: папку программы, папку данных "
                    "пользователя. Проверьте, что в этих папках можно создавать файлы. Прежний отчет не изменен."},
        MessageCase{"Cancelled", CalcError{std::nullopt, Problem::Cancelled, {}, {}, false}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What the desktop could not open, and where the sheet lies.
TEST(DesktopMessages, SayWhatCouldNotBeOpenedAndWhereToFindIt) {
  // No file is made here: the expected texts repeat the path exactly as it is given.
  const QString path = QString::fromUtf8("/home/user/.local/share/Vedran/newspaper-cost/1.htm");
  // For a desktop that turns the sheet down at once, hence the stated cause, no program for HTML
  // files.
  EXPECT_EQ(ReportNotOpenedMessage(path),
            QString::fromUtf8("Отчет записан, но открыть его не удалось: нет программы для просмотра HTML-файлов. "
                              "Файл отчета: /home/user/.local/share/Vedran/newspaper-cost/1.htm"));
  // For an opener that accepted the sheet and failed afterwards. The text names no cause and sends
  // the user to the browser instead.
  EXPECT_EQ(ReportOpenerFailedMessage(path),
            QString::fromUtf8("Отчет записан, но открыть его не удалось. Откройте файл отчета в браузере: "
                              "/home/user/.local/share/Vedran/newspaper-cost/1.htm"));
  // Takes no path, because the one known before the folder moved would lead the user to the wrong
  // place.
  EXPECT_EQ(ReportFolderMovedMessage(),
            QString::fromUtf8("Отчет записан, но папку с ним во время записи переместили, и найти отчет по имени не "
                              "удалось."));
  EXPECT_EQ(LetterNotOpenedMessage(QString::fromUtf8("zakaz@vedran-print.example")),
            QString::fromUtf8("Не удалось открыть почтовую программу. Напишите нам по адресу "
                              "zakaz@vedran-print.example."));
  // The address comes last with no full stop after it, so none is copied along with it; the
  // letter's message above does end in one.
  EXPECT_EQ(SiteNotOpenedMessage(QString::fromUtf8("https://vedran-print.example")),
            QString::fromUtf8("Не удалось открыть браузер. Адрес нашего сайта: https://vedran-print.example"));
}

TEST(DesktopMessages, TitleIsShortAndNotTheWindowsOwn) {
  EXPECT_EQ(MessageTitle(), QString::fromUtf8("Стоимость печати газет"));
}

struct QuestionCase {
  const char* name;
  // The number of rows, then the file size in bytes. The unit changes at 1024: 1023 * 1024 bytes
  // read as 1 023 КБ and 1024 * 1024 as 1,0 МБ. Kilobytes are whole, larger units have one
  // decimal: 104858 bytes are just over a tenth of a megabyte, so 40 MB and that many bytes read
  // as 40,1 МБ. Three gigabytes do not fit a 32-bit int, so that product is worked out in
  // std::int64_t.
  report::SizePlan plan;
  // Starts with the row count, because the test puts it straight after the words about rows in the
  // table.
  const char* size;  // as the question says it
};

class LargeReportQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(LargeReportQuestionTest, GivesTheRowsAndTheSizeTheRussianWay) {
  const QuestionCase& c = GetParam();
  // Only the middle differs between cases; the opening and the closing question are fixed here, so
  // a new wording is changed in one place.
  const QString expected = QString::fromUtf8("Отчет будет очень большим: строк в таблице — ") +
                           QString::fromUtf8(c.size) +
                           QString::fromUtf8(". Расчет может занять много времени, а браузер может открывать "
                                             "такой файл медленно.\n\nПродолжить расчет?");
  EXPECT_EQ(LargeReportQuestion(c.plan), expected);
}

// The thousands are grouped by a no-break space, decimals follow a comma.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LargeReportQuestionTest,
    ::testing::Values(QuestionCase{"Kilobytes", {100001, 1023 * 1024}, "100\u00A0001, размер файла — около 1\u00A0023 КБ"},
                      QuestionCase{"OneMegabyte", {100001, 1024 * 1024}, "100\u00A0001, размер файла — около 1,0 МБ"},
                      QuestionCase{"Megabytes", {200001, 40 * 1024 * 1024 + 104858},
                                   "200\u00A0001, размер файла — около 40,1 МБ"},
                      QuestionCase{"Gigabytes", {40000000, std::int64_t{3} * 1024 * 1024 * 1024},
                                   "40\u00A0000\u00A0000, размер файла — около 3,0 ГБ"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
