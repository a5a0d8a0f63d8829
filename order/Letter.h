#pragma once
// The request letter to the printing house and the addresses the form hands
// to the desktop, as UTF-8 texts of the order.

#include <string>
#include <string_view>

#include "report/CheckedOrder.h"

namespace order {

// The printing house's addresses and telephone numbers: the only values of
// the program that a branch office would change.
namespace settings {
// The sales department; the request letter goes here.
inline constexpr char SalesEmailAddress[] = "zakaz@vedran-print.example";
// The web site as a bare host name; the form opens it over https.
inline constexpr char WebSiteAddress[] = "vedran-print.example";
// The numbers that follow "Тел.: " in the form's footer.
inline constexpr char FooterPhoneNumbers[] = "(000) 000-00-00, 000-00-01";
}  // namespace settings

inline constexpr char kLetterSubject[] = "Запрос на печать газеты";

// A run text by the pattern "# ##0" when it reads as a number (decimal
// comma), made whole with an exact half to the even neighbour ("2,5" gives
// " 2"); else the text unchanged.
std::string FormatRunText(std::string_view text);

// The eight lines of the letter, joined by single carriage returns, from the
// order's texts: the runs and the step, the format, the page count, the roll
// width, the paper kind and the density.
std::string LetterBody(const report::OrderTexts& texts);

// mailto:ADDRESS?Subject=...&Body=... (RFC 6068): subject and body as UTF-8,
// percent-encoded except for unreserved characters (and "@" in the address),
// each carriage return of the body sent as a CR LF pair. Plain ASCII.
std::string MailtoUri(std::string_view address, std::string_view subject, std::string_view body);

// The site's address with the https scheme in front of the bare host name.
std::string SiteUrl(std::string_view host);

}  // namespace order
