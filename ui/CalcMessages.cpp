#include "ui/CalcMessages.h"

#include <QLocale>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <string_view>

#include "cost/PriceList.h"
#include "ui/OrderFields.h"
#include "ui/Utf8.h"

namespace ui {

using namespace Qt::StringLiterals;

namespace {

using report::Field;
using report::Problem;

// A limit a message names.
enum class Limit : std::uint8_t {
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

struct Instruction {
  Problem problem;
  For fields;
  std::string_view text;  // UTF-8; "%1" stands for the limit
  Limit limit;
  Then then;
};

// Looked up in order: the first entry for the problem and the field speaks.
// The examples of what to type are written as they must be typed, without
// grouping blanks; the limits are grouped for reading.
constexpr Instruction kInstructions[] = {
    {Problem::NotANumber, For::AnyField, "", Limit::None, Then::WhatToType},
    {Problem::BlanksInNumber, For::AnyField, "число вводится без пробелов; ", Limit::None, Then::WhatToType},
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

bool IsRunField(Field field) { return field == Field::RunFrom || field == Field::RunTo || field == Field::RunStep; }

// Grouped by the Russian desktop's no-break space, so that a message box
// never breaks a number across lines.
QString LimitText(Limit limit) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  switch (limit) {
    case Limit::WholeNumber: return russian.toString(qint64{std::numeric_limits<std::int32_t>::max()});
    case Limit::PricedRun: return russian.toString(qint64{cost::kLargestPricedRun});
    case Limit::None: break;
  }
  return {};
}

QString InstructionFor(Field field, Problem problem) {
  for (const Instruction& entry : kInstructions) {
    if (entry.problem != problem || (entry.fields == For::RunFields && !IsRunField(field))) continue;
    QString text = FromUtf8(entry.text);
    if (entry.limit != Limit::None) text = text.arg(LimitText(entry.limit));
    if (entry.then == Then::WhatToType) text += FromUtf8(ControlOfField(field).whatToType);
    return text;
  }
  return {};
}

// What a save that broke off says after the folder, by what broke it.
struct BrokenOffText {
  report::WriteTrouble trouble;
  std::string_view text;  // UTF-8
};

constexpr BrokenOffText kBrokenOffTexts[] = {
    {report::WriteTrouble::DiskFull, ": на диске не хватает места. Освободите место на диске и повторите расчет."},
    {report::WriteTrouble::Refused,
     ": папка перестала принимать запись — диск стал доступен только для чтения или пропало право на запись в "
     "папку. Проверьте, что в папку можно записывать файлы."},
};
constexpr std::string_view kBrokenOffOtherwise = ": запись прервалась. Проверьте, что на диске есть место.";

QString BrokenOffText(report::WriteTrouble trouble) {
  for (const auto& entry : kBrokenOffTexts) {
    if (entry.trouble == trouble) return FromUtf8(entry.text);
  }
  return FromUtf8(kBrokenOffOtherwise);
}

QString SizeText(std::int64_t bytes) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  constexpr double kKilo = 1024.0;
  if (bytes < 1024 * 1024) return russian.toString(double(bytes) / kKilo, 'f', 0) + u" КБ"_s;
  if (bytes < std::int64_t{1024} * 1024 * 1024)
    return russian.toString(double(bytes) / (kKilo * kKilo), 'f', 1) + u" МБ"_s;
  return russian.toString(double(bytes) / (kKilo * kKilo * kKilo), 'f', 1) + u" ГБ"_s;
}

}  // namespace

QString CalcErrorMessage(const report::CalcError& error) {
  if (error.problem == Problem::Cancelled) return {};
  if (!error.field) {
    QStringList folders;
    for (const std::string& folder : error.folders) folders << u"«"_s + QString::fromStdString(folder) + u"»"_s;
    if (error.writeStarted) {
      return u"Не удалось записать отчет «1.htm» в папку "_s + folders.join(u", "_s) + BrokenOffText(error.trouble) +
             u" Прежний отчет не изменен."_s;
    }
    if (error.trouble == report::WriteTrouble::SystemFolder) {
      return u"Не удалось записать отчет «1.htm»: в системные папки калькулятор отчет не записывает, а все папки "
             u"для него системные: "_s +
             folders.join(u", "_s) +
             u". Скопируйте калькулятор в свою папку и запустите его оттуда. Прежний отчет не изменен."_s;
    }
    if (folders.isEmpty()) folders << u"папку программы"_s << u"папку данных пользователя"_s;
    return u"Не удалось записать отчет «1.htm» ни в одну из папок: "_s + folders.join(u", "_s) +
           u". Проверьте, что в этих папках можно создавать файлы. Прежний отчет не изменен."_s;
  }
  return u"Поле «"_s + FromUtf8(QuotedFieldName(*error.field)) + u"»: "_s + InstructionFor(*error.field, error.problem);
}

QString LargeReportQuestion(const report::SizePlan& plan) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  return u"Отчет будет очень большим: строк в таблице — "_s + russian.toString(qint64(plan.rows)) +
         u", размер файла — около "_s + SizeText(plan.approximateBytes) +
         u". Расчет может занять много времени, а браузер может открывать такой файл медленно.\n\nПродолжить расчет?"_s;
}

QString ReportNotOpenedMessage(const QString& path) {
  return u"Отчет записан, но открыть его не удалось: нет программы для просмотра HTML-файлов. Файл отчета: "_s + path;
}

QString ReportPathTooLongMessage(const QString& path, qsizetype longestOpened) {
  return u"Отчет записан, но открыть его не удалось: путь к нему длиннее "_s + QString::number(longestOpened) +
         u" знаков, а файлы с таким путем Windows не открывает. Перенесите калькулятор в папку с путем покороче. "
         u"Файл отчета: "_s + path;
}

QString ReportFolderMovedMessage() {
  return u"Отчет записан, но папку с ним во время записи переместили, и найти отчет по имени не удалось."_s;
}

QString ReportOpenerFailedMessage(const QString& path) {
  return u"Отчет записан, но открыть его не удалось. Откройте файл отчета в браузере: "_s + path;
}

QString LetterNotOpenedMessage(const QString& address) {
  return u"Не удалось открыть почтовую программу. Напишите нам по адресу "_s + address + u"."_s;
}

QString LetterTooLongMessage(const QString& address) {
  return u"Письмо не открыто: поля заказа слишком длинные для почтовой программы. Сократите их или напишите нам "
         u"по адресу "_s + address + u"."_s;
}

QString SiteNotOpenedMessage(const QString& url) {
  return u"Не удалось открыть браузер. Адрес нашего сайта: "_s + url;
}

QString MessageTitle() { return u"Стоимость печати газет"_s; }

}  // namespace ui
