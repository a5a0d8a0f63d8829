/*
 * Words what the order form tells the user: refusals, the question before a large report, and
 * failures to open or keep something. RefusalMessage is the main path: it passes a failure without
 * a field to WriteRefusal, and one with a field to the kInstructions table, whose text may be
 * completed with a limit and with the field's own hint from kFields. A format without a price is
 * first tried for Latin letters typed in place of Cyrillic ones. Numbers and sizes go through
 * GroupedNumber and SizeText. The code keeps no state; the wording depends on the arguments and
 * constant tables.
 */
#include "order/Messages.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "cost/Imposition.h"
#include "cost/PriceList.h"
#include "order/Fields.h"

namespace order {
namespace {

using report::Field;
using report::Problem;

// A limit a message names.
enum class Limit : std::uint8_t {
  // For texts without a "%1" to fill.
  None,
  WholeNumber,  // the largest 32-bit whole number, what a run box holds
  PricedRun,    // the largest run the price list has a price for
};

// What follows an instruction's own words.
enum class Then : std::uint8_t {
  Nothing,
  WhatToType,  // what the field expects, with an example
};

// The fields an instruction is for.
enum class For : std::uint8_t {
  AnyField,
  RunFields,  // «Тираж от», «Тираж до» and «Шаг расчета», which hold whole copies
};

// The problem and the fields choose a row; the rest says how its message is put together. For a
// problem with two rows, the RunFields row must stand before the AnyField one, because the search
// stops at the first match and the general row would hide the narrower one.
struct Instruction {
  Problem problem;
  For fields;
  std::string_view text;  // "%1" stands for the limit
  Limit limit;
  Then then;
};

// Looked up in order: the first entry for the problem and the field speaks.
// The examples of what to type are written as they must be typed, without
// grouping blanks; the limits are grouped for reading.
constexpr Instruction kInstructions[] = {
    {Problem::NotANumber, For::AnyField, "", Limit::None, Then::WhatToType},
    {Problem::BlanksInNumber, For::AnyField, "число вводится без пробелов; ", Limit::None, Then::WhatToType},
    {Problem::InvisibleInNumber, For::AnyField,
     "число содержит невидимый знак (перевод строки или знак направления текста), например из скопированной "
     "таблицы; очистите поле и ",
     Limit::None, Then::WhatToType},
    {Problem::OutOfRange, For::RunFields, "число слишком велико; введите целое число копий не больше %1.",
     Limit::WholeNumber, Then::Nothing},
    {Problem::OutOfRange, For::AnyField, "число слишком велико; ", Limit::None, Then::WhatToType},
    {Problem::StepZero, For::AnyField, "шаг не может быть равен нулю; введите, например, 1000.", Limit::None,
     Then::Nothing},
    {Problem::StepRoundsToZero, For::AnyField,
     "шаг округляется до целого числа копий, то есть до 0; введите, например, 1000.",
     Limit::None, Then::Nothing},
    {Problem::UpwardStepNoRuns, For::AnyField,
     "в диапазоне нет ни одного тиража: «Тираж от» больше «Тираж до», а шаг больше нуля; введите шаг со знаком "
     "минус, например -1000, или поменяйте тиражи местами.",
     Limit::None, Then::Nothing},
    {Problem::DownwardStepNoRuns, For::AnyField,
     "в диапазоне нет ни одного тиража: «Тираж от» меньше «Тираж до», а шаг меньше нуля; введите шаг без знака "
     "минус, например 1000.",
     Limit::None, Then::Nothing},
    {Problem::SequenceOverflow, For::AnyField, "тиражи расчета выходят за %1 экз.; уменьшите тираж или шаг.",
     Limit::WholeNumber, Then::Nothing},
    {Problem::SheetsOverflow, For::AnyField,
     "тираж с таким количеством полос слишком велик для расчета; уменьшите тираж.", Limit::None, Then::Nothing},
    {Problem::RunBelowOne, For::AnyField, "тираж должен быть не меньше 1 экз.; введите, например, 10000.",
     Limit::None, Then::Nothing},
    {Problem::RunAboveBands, For::AnyField, "прайс-лист действует для тиражей до %1 экз.; введите тираж поменьше.",
     Limit::PricedRun, Then::Nothing},
    {Problem::NotAboveZero, For::AnyField, "нужно число больше нуля; ", Limit::None, Then::WhatToType},
    {Problem::Negative, For::AnyField, "цена не может быть меньше нуля; ", Limit::None, Then::WhatToType},
    {Problem::NotInPriceList, For::AnyField,
     "для такого изделия и количества полос в прайс-листе нет цены; выберите изделие и количество полос в списках.",
     Limit::None, Then::Nothing},
    {Problem::StaleImposition, For::AnyField,
     "значение не соответствует изделию и количеству полос; выберите количество полос в списке заново.",
     Limit::None, Then::Nothing},
};

// Replaced once per text, so an instruction can name its limit in one place only.
constexpr std::string_view kLimitMark = "%1";

bool IsRunField(Field field) { return field == Field::RunFrom || field == Field::RunTo || field == Field::RunStep; }

// The limits come from the type and the price list, so the messages follow when the price list
// changes. WholeNumber gives 2147483647 grouped as "2 147 483 647".
std::string LimitText(Limit limit) {
  switch (limit) {
    case Limit::WholeNumber: return GroupedNumber(std::numeric_limits<std::int32_t>::max());
    case Limit::PricedRun: return GroupedNumber(cost::kLargestPricedRun);
    case Limit::None: break;
  }
  return {};
}

// Example: OutOfRange on RunTo takes the run row and fills in the limit, while OutOfRange on
// Density skips that row, takes the general one and adds the density hint. A problem with no row
// gives an empty text, and the message then ends after the field's name.
std::string InstructionFor(Field field, Problem problem) {
  for (const Instruction& entry : kInstructions) {
    if (entry.problem != problem || (entry.fields == For::RunFields && !IsRunField(field))) continue;
    std::string text(entry.text);
    if (entry.limit != Limit::None) {
      if (const auto mark = text.find(kLimitMark); mark != std::string::npos) {
        text.replace(mark, kLimitMark.size(), LimitText(entry.limit));
      }
    }
    // The row's text and the hint form one sentence, so a row that uses WhatToType must end in a
    // joining "; " or "и " with its blank, and the hint must start in lower case and bring its own
    // full stop.
    if (entry.then == Then::WhatToType) text += InfoOf(field).whatToType;
    return text;
  }
  return {};
}

// What a save that broke off says after the folder, by what broke it.
struct BrokenOffEntry {
  // The text continues a sentence that ends with the folder's quoted name, hence the colon at its
  // start.
  report::WriteTrouble trouble;
  std::string_view text;
};

// A trouble without an entry here gets kBrokenOffOtherwise, so a new WriteTrouble value still has
// a usable message.
constexpr BrokenOffEntry kBrokenOffTexts[] = {
    {report::WriteTrouble::DiskFull, ": на диске не хватает места. Освободите место на диске и повторите расчет."},
    {report::WriteTrouble::Refused,
     ": папка перестала принимать запись — диск стал доступен только для чтения или пропало право на запись в "
     "папку. Проверьте, что в папку можно записывать файлы."},
    {report::WriteTrouble::SheetInUse,
     ": отчет открыт в другой программе, и она не дает его заменить. Закройте отчет в этой программе (например, "
     "в браузере) и повторите расчет."},
};
constexpr std::string_view kBrokenOffOtherwise = ": запись прервалась. Проверьте, что на диске есть место.";

}  // namespace

// The view points at a constant text, so it stays valid for the whole run of the program.
std::string_view BrokenOffText(report::WriteTrouble trouble) {
  for (const auto& entry : kBrokenOffTexts) {
    if (entry.trouble == trouble) return entry.text;
  }
  return kBrokenOffOtherwise;
}

namespace {

// «a», «b», … for the folders a message names.
std::string QuotedList(const std::vector<std::string>& names) {
  // No names give an empty text, which WriteRefusal replaces with general words in its last case.
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    list += "«" + name + "»";
  }
  return list;
}

std::string WriteRefusal(const report::CalcError& error) {
  const std::string folders = QuotedList(error.folders);
  // Tested before the system folder case: once writing has begun, the trouble describes what broke
  // it off, and BrokenOffText words it. The two cases below are for a report that was not begun in
  // any folder.
  if (error.writeStarted) {
    return "Не удалось записать отчет «1.htm» в папку " + folders + std::string(BrokenOffText(error.trouble)) +
           " Прежний отчет не изменен.";
  }
  if (error.trouble == report::WriteTrouble::SystemFolder) {
    return "Не удалось записать отчет «1.htm»: в системные папки калькулятор отчет не записывает, а все папки для "
           "него системные: " +
           folders + ". Скопируйте калькулятор в свою папку и запустите его оттуда. Прежний отчет не изменен.";
  }
  // With no folder names to show, the sentence still has to name places, so it falls back to the
  // program's folder and the user's data folder.
  return "Не удалось записать отчет «1.htm» ни в одну из папок: " +
         (folders.empty() ? std::string("папку программы, папку данных пользователя") : folders) +
         ". Проверьте, что в этих папках можно создавать файлы. Прежний отчет не изменен.";
}

}  // namespace

// Halves go up: the size is exact in binary, so a half is a true half.
std::string SizeText(std::int64_t bytes) {
  // A unit serves sizes strictly under its bound: 1048576 bytes is no longer in kilobytes and
  // reads "1,0 МБ".
  struct Unit {
    std::int64_t below;  // bytes
    std::int64_t size;   // bytes
    int decimals;
    std::string_view name;
  };
  constexpr std::int64_t kKilo = 1024;
  // Must stay in rising order of bounds, since the first unit whose bound exceeds the size is
  // taken.
  constexpr Unit kUnits[] = {
      {kKilo * kKilo, kKilo, 0, " КБ"},
      {kKilo * kKilo * kKilo, kKilo * kKilo, 1, " МБ"},
      {std::numeric_limits<std::int64_t>::max(), kKilo * kKilo * kKilo, 1, " ГБ"},
  };
  for (const Unit& unit : kUnits) {
    if (bytes >= unit.below) continue;
    const std::int64_t scale = unit.decimals == 0 ? 1 : 10;
    // Integer rounding: doubling both sides lets half a unit be added without a fraction. For 1536
    // bytes in whole kilobytes, (3072 + 1024) / 2048 = 2, so "2 КБ". For 1572864 bytes with one
    // decimal, (31457280 + 1048576) / 2097152 = 15 tenths, so "1,5 МБ".
    const std::int64_t tenths = (bytes * scale * 2 + unit.size) / (unit.size * 2);
    std::string text = GroupedNumber(tenths / scale);
    if (unit.decimals != 0) {
      text += ',';
      // One digit from 0 to 9; a zero is kept, as in "2,0 МБ".
      text += std::to_string(tenths % scale);
    }
    text += unit.name;
    return text;
  }
  return {};
}

std::string GroupedNumber(std::int64_t value) {
  // Two bytes in UTF-8, so it is appended as a text and not as a char.
  constexpr std::string_view kNoBreakSpace = "\u00A0";
  const bool negative = value < 0;
  // The magnitude as unsigned, so that the smallest value has one too.
  std::uint64_t rest = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(rest);
  std::string text = negative ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits still to come, this one included, make whole groups of
    // three. For 1234567 that is before the 2 (six left) and the 5 (three left), giving "1 234
    // 567". The test on i keeps 123456 from starting with a separator.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += kNoBreakSpace;
    text += digits[i];
  }
  return text;
}

namespace {

// A Latin letter that looks like a Cyrillic one, and that one: typed in the
// Latin layout, «A3» reads as «А3» but is another text.
struct LookAlike {
  // One byte, as it is ASCII, while its Cyrillic twin takes two in UTF-8.
  char latin;
  std::string_view cyrillic;  // UTF-8
};

constexpr LookAlike kLookAlikes[] = {
    {'A', "А"}, {'B', "В"}, {'C', "С"}, {'E', "Е"}, {'H', "Н"}, {'K', "К"}, {'M', "М"}, {'O', "О"}, {'P', "Р"},
    {'T', "Т"}, {'X', "Х"}, {'a', "а"}, {'c', "с"}, {'e', "е"}, {'o', "о"}, {'p', "р"}, {'x', "х"}, {'y', "у"},
};

// Null for a character without a twin. Comparing single bytes is enough for UTF-8 input: the bytes
// of a Cyrillic letter are all above the ASCII range, so they match no entry and are copied
// through unchanged.
const LookAlike* LookAlikeOf(char c) {
  for (const LookAlike& pair : kLookAlikes) {
    if (pair.latin == c) return &pair;
  }
  return nullptr;
}

// Where a format refused as having no price is a known one once its Latin
// look-alikes are made Cyrillic: that it was typed with a Latin letter, and
// how to type it; nothing otherwise.
std::optional<std::string> LatinLetterHint(std::string_view typed) {
  // For "A3" typed with a Latin A, the letter is swapped and the 3 copied, giving "А3" in
  // Cyrillic. If FindFormat knows that text, the hint names the Latin letter and shows the right
  // spelling. Where several letters were swapped, the hint names the first.
  std::string cyrillic;
  const LookAlike* first = nullptr;
  for (const char c : typed) {
    const LookAlike* pair = LookAlikeOf(c);
    if (pair == nullptr) {
      cyrillic += c;
      continue;
    }
    if (first == nullptr) first = pair;
    cyrillic += pair->cyrillic;
  }
  // Both conditions matter: without a swapped letter the layout is not the cause, and if the
  // swapped text is still unknown, the hint would recommend a format that does not exist.
  if (first == nullptr || !cost::FindFormat(cyrillic)) return std::nullopt;
  return "«" + std::string(typed) + "» набрано с латинской буквой «" + std::string(1, first->latin) +
         "», а изделие пишется русскими буквами: «" + cyrillic +
         "». Выберите изделие в списке или наберите его в русской раскладке.";
}

}  // namespace

// A cancel is sorted out first, because without a field it would otherwise be reported as a failed
// write. The field must be known to be present before it is read below.
std::string RefusalMessage(const report::CalcError& error) {
  if (error.problem == Problem::Cancelled) return {};
  if (!error.field) return WriteRefusal(error);
  std::string instruction;
  if (error.field == Field::Format && error.problem == Problem::NotInPriceList) {
    // The detail is searched as the text the user typed and is quoted back unchanged.
    if (auto hint = LatinLetterHint(error.detail)) instruction = std::move(*hint);
  }
  // Reached for other problems and for a format that got no hint. BlanksInNumber on RunTo ends up
  // as "Поле «Тираж до»: число вводится без пробелов; введите целое число копий, например 20000."
  if (instruction.empty()) instruction = InstructionFor(*error.field, error.problem);
  return "Поле «" + std::string(QuotedName(*error.field)) + "»: " + instruction;
}

// Does not test the size itself; AsksFirst tells whether to ask, and it is true from 100001 rows
// on.
std::string LargeSheetQuestion(const report::SizePlan& plan) {
  return "Отчет будет очень большим: строк в таблице — " + GroupedNumber(plan.rows) + ", размер файла — около " +
         SizeText(plan.approximateBytes) +
         ". Расчет может занять много времени, а браузер может открывать такой файл медленно.\n\nПродолжить расчет?";
}

// The path comes last with no full stop after it, so that no stray character seems to belong to
// the file name. The other messages that end in a path or the site's address do the same.
std::string ReportNotOpenedMessage(std::string_view path) {
  return "Отчет записан, но открыть его не удалось: нет программы для просмотра HTML-файлов. Файл отчета: " +
         std::string(path);
}

std::string ReportOpenerFailedMessage(std::string_view path) {
  return "Отчет записан, но открыть его не удалось. Откройте файл отчета в браузере: " + std::string(path);
}

std::string ReportPathTooLongMessage(std::string_view path, std::int64_t longestOpened) {
  // Written without grouping, unlike the numbers in LargeSheetQuestion.
  return "Отчет записан, но открыть его не удалось: путь к нему длиннее " + std::to_string(longestOpened) +
         " знаков, а файлы с таким путем Windows не открывает. Перенесите калькулятор в папку с путем покороче. "
         "Файл отчета: " +
         std::string(path);
}

std::string ReportFolderMovedMessage() {
  return "Отчет записан, но папку с ним во время записи переместили, и найти отчет по имени не удалось.";
}

std::string ReportNotSyncedMessage(std::string_view path) {
  return "Новый отчет записан, но диск не подтвердил его сохранение: при внезапном отключении питания новый отчет "
         "может пропасть, и на его месте окажется прежний. Файл отчета: " +
         std::string(path);
}

// Gives the address in the text, so the user can still write when no mail program opens.
std::string LetterNotOpenedMessage(std::string_view address) {
  return "Не удалось открыть почтовую программу. Напишите нам по адресу " + std::string(address) + ".";
}

std::string LetterTooLongMessage(std::string_view address) {
  return "Письмо не открыто: поля заказа слишком длинные для почтовой программы. Сократите их или напишите нам по "
         "адресу " +
         std::string(address) + ".";
}

std::string SiteNotOpenedMessage(std::string_view url) {
  return "Не удалось открыть браузер. Адрес нашего сайта: " + std::string(url);
}

}  // namespace order
