#include "ui/CalcMessages.h"

#include <QLocale>
#include <QStringList>

#include <string_view>

#include "ui/OrderFields.h"
#include "ui/Utf8.h"

namespace ui {

using namespace Qt::StringLiterals;

namespace {

using report::Field;
using report::Problem;


// What a field expects, said as an instruction.
QString WhatToType(Field field) { return FromUtf8(ControlOfField(field).whatToType); }

QString Instruction(Field field, Problem problem) {
  switch (problem) {
    case Problem::NotANumber: return WhatToType(field);
    case Problem::OutOfRange:
      if (field == Field::RunFrom || field == Field::RunTo || field == Field::RunStep)
        return u"число слишком велико; введите целое число копий не больше 2147483647."_s;
      return u"число слишком велико; "_s + WhatToType(field);
    case Problem::StepZero: return u"шаг не может быть равен нулю; введите, например, 1000."_s;
    case Problem::SequenceOverflow:
      return u"тиражи расчета выходят за 2147483647 экз.; уменьшите тираж или шаг."_s;
    case Problem::SheetsOverflow:
      return u"тираж с таким количеством полос слишком велик для расчета; уменьшите тираж."_s;
    case Problem::RunBelowOne: return u"тираж должен быть не меньше 1 экз.; введите, например, 10000."_s;
    case Problem::RunAboveBands: return u"прайс-лист действует для тиражей до 40000000 экз.; введите тираж поменьше."_s;
    case Problem::NotAboveZero: return u"нужно число больше нуля; "_s + WhatToType(field);
    case Problem::Negative: return u"цена не может быть меньше нуля; "_s + WhatToType(field);
    case Problem::NotInPriceList:
      return u"для такого изделия и количества полос в прайс-листе нет цены; выберите изделие и количество полос в списках."_s;
    case Problem::StaleImposition:
      return u"значение не соответствует изделию и количеству полос; выберите количество полос в списке заново."_s;
    case Problem::CannotWrite:
    case Problem::Cancelled: break;
  }
  return {};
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
      return u"Не удалось записать отчет «1.htm» в папку "_s + folders.join(u", "_s) +
             u": запись прервалась. Проверьте, что на диске есть место. Прежний отчет не изменен."_s;
    }
    if (folders.isEmpty()) folders << u"папку программы"_s << u"папку данных пользователя"_s;
    return u"Не удалось записать отчет «1.htm» ни в одну из папок: "_s + folders.join(u", "_s) +
           u". Проверьте, что в этих папках можно создавать файлы. Прежний отчет не изменен."_s;
  }
  return u"Поле «"_s + FromUtf8(QuotedFieldName(*error.field)) + u"»: "_s + Instruction(*error.field, error.problem);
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

QString LetterNotOpenedMessage(const QString& address) {
  return u"Не удалось открыть почтовую программу. Напишите нам по адресу "_s + address + u"."_s;
}

QString SiteNotOpenedMessage(const QString& url) {
  return u"Не удалось открыть браузер. Адрес нашего сайта: "_s + url;
}

}  // namespace ui
