#pragma once
// The order form's request letter and site address (order/Letter.h) as the
// window hands them on.

#include <QByteArray>
#include <QString>

#include "order/Letter.h"
#include "report/CheckedOrder.h"

namespace ui {

using order::kLetterSubject;

// A box's text by the pattern "# ##0" when it reads as a number (decimal
// comma), made whole with an exact half to the even neighbour ("2,5" gives
// " 2"); else the text unchanged.
QString FormatRunText(const QString& text);

// The eight lines of the letter, joined by single carriage returns, from the
// order's texts as they stand when "Письмо" is pressed: the runs and the step,
// the format, the page count, the roll width, the paper kind and the density.
QString BuildLetterBody(const report::OrderTexts& texts);

// mailto:ADDRESS?Subject=...&Body=... (RFC 6068): subject and body as UTF-8,
// percent-encoded except for unreserved characters, each carriage return of
// the body sent as a CR LF pair. The result is plain ASCII.
QByteArray BuildMailtoUri(const QString& address, const QString& subject, const QString& body);

// The longest mailto: address the letter is handed over in. The desktop hands
// it to the mail program on a command line: Windows takes 32 767 characters
// there, the mail program's path and options included, and cuts a longer one
// without a word; Linux takes 128 KiB in one argument. One limit for both,
// with room for the mail program's own part of the line.
inline constexpr qsizetype kLongestMailtoUri = 32000;

// The site's address with the https scheme in front of the bare host name.
QByteArray BuildSiteUrl(const QString& host);

}  // namespace ui
