/*
 * Turns the order's texts into a request letter and builds the links that open a mail program and
 * the web site. LetterBody joins its eight labelled lines with bare carriage returns, and
 * MailtoUri widens each of these to a CR LF pair before it encodes the body. MailtoUri and SiteUrl
 * share PercentEncoded for whatever they are given. Nothing here refuses an order: a run text that
 * does not read as a number goes into the letter as it stands.
 */
#include "order/Letter.h"

#include <array>

#include "cost/NumberText.h"
#include "report/NumberPattern.h"

namespace order {
namespace {

// Each byte but the unreserved ones (RFC 3986: letters, digits, "-._~") and
// those in `keep` as %XX, upper-case hex.
std::string PercentEncoded(std::string_view text, std::string_view keep = {}) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (const char c : text) {
    // Unsigned, because a negative char would shift to a negative index into kHex. Encoding goes
    // byte by byte, so a UTF-8 letter gives one group per byte: "А" (D0 90) becomes "%D0%90".
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved || keep.find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace

std::string FormatRunText(std::string_view text) {
  const auto value = cost::ReadDecimal(text);
  if (!value) return std::string(text);
  // Made a whole number first, an exact half going to the even neighbour, as
  // every real made whole is; the pattern then has nothing left to round.
  return report::FormatByPattern(value->RoundedHalfEven(0), report::Pattern::Whole);
}

std::string LetterBody(const report::OrderTexts& t) {
  const std::string blanks8(8, ' ');
  const std::array<std::string, 8> lines = {
      "ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:" + std::string(9, ' '),
      "Тираж: от " + FormatRunText(t.runFromText) + " до " + FormatRunText(t.runToText) + " экз." +
          std::string(4, ' '),
      "Шаг расчета: " + FormatRunText(t.stepText) + " экз." + std::string(3, ' '),
      "Формат изделия: " + t.formatText + blanks8,
      "Количество полос: " + t.pagesText + blanks8,
      "Формат роля: " + t.rollWidthText + " мм" + blanks8,
      "Качество бумаги: " + t.paperKindText + blanks8,
      "Плотность бумаги: " + t.densityText + " г/кв. м",
  };
  std::string body;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) body += '\r';
    body += lines[i];
  }
  return body;
}

std::string MailtoUri(std::string_view address, std::string_view subject, std::string_view body) {
  std::string crlfBody;
  crlfBody.reserve(body.size());
  for (const char c : body) {
    crlfBody += c;
    // Expects bare carriage returns: a body that already held CR LF would come out as CR LF LF.
    if (c == '\r') crlfBody += '\n';
  }
  return "mailto:" + PercentEncoded(address, "@") + "?Subject=" + PercentEncoded(subject) +
         "&Body=" + PercentEncoded(crlfBody);
}

// Takes a bare host name only, since a slash or a colon in it would be percent-encoded.
std::string SiteUrl(std::string_view host) { return "https://" + PercentEncoded(host); }

}  // namespace order
