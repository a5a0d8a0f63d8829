#pragma once
// The request letter and the site address, as pure functions of texts.

#include <QByteArray>
#include <QString>

namespace ui {

inline constexpr char kLetterSubject[] = "Запрос на печать газеты";

// The window's texts the letter reads, as they stand when "Письмо" is pressed.
struct LetterTexts {
  QString text1;   // run from
  QString text2;   // run to
  QString text3;   // step
  QString combo5;  // format
  QString combo4;  // page count
  QString combo1;  // roll width
  QString combo2;  // paper kind
  QString combo3;  // density
};

// A box's text by the pattern "# ##0" when it reads as a number (decimal
// comma), made whole with an exact half to the even neighbour ("2,5" gives
// " 2"); else the text unchanged.
QString FormatRunText(const QString& text);

// The eight lines of the letter, joined by single carriage returns.
QString BuildLetterBody(const LetterTexts& texts);

// mailto:ADDRESS?Subject=...&Body=... (RFC 6068): subject and body as UTF-8,
// percent-encoded except for unreserved characters, each carriage return of
// the body sent as a CR LF pair. The result is plain ASCII.
QByteArray BuildMailtoUri(const QString& address, const QString& subject, const QString& body);

// The site's address with the https scheme in front of the bare host name.
QByteArray BuildSiteUrl(const QString& host);

}  // namespace ui
