#include "ui/RequestLetter.h"

#include <QStringList>
#include <QUrl>

#include "cost/NumberText.h"
#include "report/NumberPattern.h"

namespace ui {

using namespace Qt::StringLiterals;

QString FormatRunText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const auto value = cost::ReadDecimal(std::string_view(utf8.constData(), std::size_t(utf8.size())));
  if (!value) return text;
  // Made a whole number first, an exact half going to the even neighbour, as
  // every real made whole is; the pattern then has nothing left to round.
  return QString::fromStdString(report::FormatByPattern(value->RoundedHalfEven(0), report::Pattern::Whole));
}

QString BuildLetterBody(const LetterTexts& t) {
  const QString blanks8(8, u' ');
  const QStringList lines = {
      u"ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:"_s + QString(9, u' '),
      u"Тираж: от "_s + FormatRunText(t.text1) + u" до "_s + FormatRunText(t.text2) + u" экз."_s + QString(4, u' '),
      u"Шаг расчета: "_s + FormatRunText(t.text3) + u" экз."_s + QString(3, u' '),
      u"Формат изделия: "_s + t.combo5 + blanks8,
      u"Количество полос: "_s + t.combo4 + blanks8,
      u"Формат роля: "_s + t.combo1 + u" мм"_s + blanks8,
      u"Качество бумаги: "_s + t.combo2 + blanks8,
      u"Плотность бумаги: "_s + t.combo3 + u" г/кв. м"_s,
  };
  return lines.join(u'\r');
}

QByteArray BuildMailtoUri(const QString& address, const QString& subject, const QString& body) {
  QString crlfBody = body;
  crlfBody.replace(u"\r"_s, u"\r\n"_s);
  return "mailto:" + QUrl::toPercentEncoding(address, "@") + "?Subject=" + QUrl::toPercentEncoding(subject) +
         "&Body=" + QUrl::toPercentEncoding(crlfBody);
}

QByteArray BuildSiteUrl(const QString& host) { return "https://" + QUrl::toPercentEncoding(host); }

}  // namespace ui
