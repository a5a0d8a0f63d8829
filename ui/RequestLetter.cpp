#include "ui/RequestLetter.h"

#include "ui/Utf8.h"

namespace ui {

// A text that is no number comes back as it was, not as its UTF-8.
QString FormatRunText(const QString& text) {
  const std::string typed = text.toStdString();
  const std::string formatted = order::FormatRunText(typed);
  return formatted == typed ? text : FromUtf8(formatted);
}

QString BuildLetterBody(const report::OrderTexts& texts) { return FromUtf8(order::LetterBody(texts)); }

QByteArray BuildMailtoUri(const QString& address, const QString& subject, const QString& body) {
  return QByteArray::fromStdString(order::MailtoUri(address.toStdString(), subject.toStdString(), body.toStdString()));
}

QByteArray BuildSiteUrl(const QString& host) { return QByteArray::fromStdString(order::SiteUrl(host.toStdString())); }

}  // namespace ui
