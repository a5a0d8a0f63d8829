/*
 * Builds the request letter, its mailto address and the site's address as plain values, opening
 * nothing itself. BuildLetterBody parts its lines with bare carriage returns, the form
 * BuildMailtoUri expects of a body.
 */
#include "ui/RequestLetter.h"

#include <QStringList>
#include <QUrl>

#include "cost/NumberText.h"
#include "report/NumberPattern.h"
#include "ui/Utf8.h"

namespace ui {

using namespace Qt::StringLiterals;

QString FormatRunText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // The reader gets only a view of the bytes, so they are held in a local until it is done.
  const auto value = cost::ReadDecimal(std::string_view(utf8.constData(), std::size_t(utf8.size())));
  if (!value) return text;
  // Made a whole number first, an exact half going to the even neighbour, as
  // every real made whole is; the pattern then has nothing left to round.
  return QString::fromStdString(report::FormatByPattern(value->RoundedHalfEven(0), report::Pattern::Whole));
}

QString BuildLetterBody(const report::OrderTexts& t) {
  const QString blanks8(8, u' ');
  const QStringList lines = {
      u"ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:"_s + QString(9, u' '),
      u"Тираж: от "_s + FormatRunText(FromUtf8(t.runFromText)) + u" до "_s + FormatRunText(FromUtf8(t.runToText)) +
          u" экз."_s + QString(4, u' '),
      u"Шаг расчета: "_s + FormatRunText(FromUtf8(t.stepText)) + u" экз."_s + QString(3, u' '),
      u"Формат изделия: "_s + FromUtf8(t.formatText) + blanks8,
      u"Количество полос: "_s + FromUtf8(t.pagesText) + blanks8,
      u"Формат роля: "_s + FromUtf8(t.rollWidthText) + u" мм"_s + blanks8,
      u"Качество бумаги: "_s + FromUtf8(t.paperKindText) + blanks8,
      u"Плотность бумаги: "_s + FromUtf8(t.densityText) + u" г/кв. м"_s,
  };
  return lines.join(u'\r');
}

QByteArray BuildMailtoUri(const QString& address, const QString& subject, const QString& body) {
  QString crlfBody = body;
  // Only bare carriage returns may come in: a body that already had CR LF would end up with CR LF
  // LF.
  crlfBody.replace(u"\r"_s, u"\r\n"_s);
  // The @ of the address stays as it is, while & and = in the subject or body are encoded, so they
  // cannot start a new field.
  return "mailto:" + QUrl::toPercentEncoding(address, "@") + "?Subject=" + QUrl::toPercentEncoding(subject) +
         "&Body=" + QUrl::toPercentEncoding(crlfBody);
}

// Slashes and colons are encoded too, so the host must come without scheme, port or path.
QByteArray BuildSiteUrl(const QString& host) { return "https://" + QUrl::toPercentEncoding(host); }

}  // namespace ui
