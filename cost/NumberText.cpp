#include "cost/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <version>

namespace cost {
namespace {

// The blanks a typed or pasted number may be grouped with, as UTF-8.
constexpr std::string_view kGroupingBlanks[] = {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF"};

// Characters a pasted number may carry that show as nothing, as UTF-8: line
// breaks (a spreadsheet's cell ends in one), zero-width spaces and joiners,
// the byte order mark, the soft hyphen, and the marks of the writing
// direction, which may also show the characters in another order than they
// are read.
constexpr std::string_view kInvisibles[] = {
    "\n", "\r", "\v", "\f",
    "\xC2\x85",                                                              // next line
    "\xE2\x80\xA8", "\xE2\x80\xA9",                                          // line, paragraph separator
    "\xE2\x80\x8B", "\xE2\x80\x8C", "\xE2\x80\x8D", "\xE2\x81\xA0", "\xEF\xBB\xBF",  // zero width
    "\xC2\xAD",                                                              // soft hyphen
    "\xE2\x80\x8E", "\xE2\x80\x8F", "\xD8\x9C",                              // direction marks
    "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",  // embeddings
    "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9",                // isolates
};

// The length of the character of `set` at the start of `rest`, or 0.
template <std::size_t N>
std::size_t CharacterAt(std::string_view rest, const std::string_view (&set)[N]) {
  for (std::string_view character : set) {
    if (rest.starts_with(character)) return character.size();
  }
  return 0;
}

// `text` with every character of `set` taken out.
template <std::size_t N>
std::string Without(std::string_view text, const std::string_view (&set)[N]) {
  std::string rest;
  rest.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t length = CharacterAt(text.substr(at), set); length != 0) {
      at += length;
    } else {
      rest.push_back(text[at++]);
    }
  }
  return rest;
}

// True for a text the grammar refuses that reads once the characters of
// `set` are taken out, or after that only for its blanks.
template <std::size_t N>
bool ReadsWithout(std::string_view text, const std::string_view (&set)[N], bool orWithoutBlanks) {
  const auto asTyped = ReadDecimal(text);
  if (asTyped || asTyped.error() != ReadError::NotANumber) return false;
  const std::string rest = Without(text, set);
  if (rest.size() == text.size()) return false;
  const auto read = ReadDecimal(rest);
  return read || read.error() != ReadError::NotANumber || (orWithoutBlanks && ReadsWithoutBlanks(rest));
}

}  // namespace

Result<Decimal, ReadError> ReadDecimal(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  // For a text of blanks only, begin becomes the size and the length wraps to a huge count or is
  // 0; substr clamps it, leaving an empty number that is refused below.
  const std::size_t begin = std::min(text.find_first_not_of(kBlanks), text.size());
  std::string_view number = text.substr(begin, text.find_last_not_of(kBlanks) + 1 - begin);

  Decimal d;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
    d.negative = number.front() == '-';
    number.remove_prefix(1);
  }
  // Only the first comma separates: a second one stays in the fraction and fails the digit check.
  // "5," and ",5" pass, "," alone does not.
  const std::size_t comma = number.find(',');
  const std::string_view whole = number.substr(0, comma);
  const std::string_view fraction = comma == std::string_view::npos ? std::string_view{} : number.substr(comma + 1);
  constexpr std::string_view kDigits = "0123456789";
  if (whole.empty() && fraction.empty()) return Fail(ReadError::NotANumber);
  if (whole.find_first_not_of(kDigits) != std::string_view::npos ||
      fraction.find_first_not_of(kDigits) != std::string_view::npos) {
    return Fail(ReadError::NotANumber);
  }
  if (whole.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2) ||
      fraction.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
    return Fail(ReadError::OutOfRange);
  }

  // Leading zeros of the whole part and trailing zeros of the fraction carry
  // no value; what is left is the significant digits.
  const std::size_t firstWhole = whole.find_first_not_of('0');
  // "014,50" gives digits "1450" and pointPos 2; the erase at the end leaves "145", that is 0.145
  // × 10^2 = 14.5.
  if (firstWhole != std::string_view::npos) {
    d.digits.assign(whole.substr(firstWhole));
    d.digits.append(fraction);
    d.pointPos = static_cast<std::int32_t>(whole.size() - firstWhole);
  } else {
    // Zeros right after the comma move the point left: "0,0025" gives digits "25" and pointPos -2.
    const std::size_t firstFraction = fraction.find_first_not_of('0');
    if (firstFraction == std::string_view::npos) return Decimal{};  // zero, of either sign
    d.digits.assign(fraction.substr(firstFraction));
    d.pointPos = -static_cast<std::int32_t>(firstFraction);
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

Result<std::int32_t, ReadError> ReadWholeNumber(std::string_view text) {
  const auto decimal = ReadDecimal(text);
  if (!decimal) return Fail(decimal.error());
  // The range is checked after rounding: "2147483647,4" fits, "2147483647,5" becomes 2147483648
  // and is refused. Empty here means the value exceeds even 64 bits.
  const auto whole = decimal->RoundedHalfEven(0).ScaledInteger(0);
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  if (!whole || *whole < kLowest || *whole > kHighest) {
    return Fail(ReadError::OutOfRange);
  }
  return static_cast<std::int32_t>(*whole);
}

Result<double, ReadError> ReadReal(std::string_view text) {
  const auto decimal = ReadDecimal(text);
  if (!decimal) return Fail(decimal.error());
  return ToReal(*decimal);
}

Result<double, ReadError> ToReal(const Decimal& value) {
  if (value.IsZero()) return 0.0;
  // <digits>e<exponent>: no decimal point, so no locale can read it otherwise.
  const std::string canonical = (value.negative ? "-" : "") + value.digits + 'e' +
                                std::to_string(std::int64_t{value.pointPos} - std::int64_t(value.digits.size()));
  // Too small to hold is zero; too large is an error.
  const auto tooSmall = [&value]() -> Result<double, ReadError> { return value.negative ? -0.0 : 0.0; };
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  double real = 0.0;
  const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), real);
  if (result.ec == std::errc::result_out_of_range) {
    if (value.pointPos <= 0) return tooSmall();
    return Fail(ReadError::OutOfRange);
  }
  if (result.ec != std::errc{}) return Fail(ReadError::NotANumber);
  return real;
#else
  // A standard library without floating from_chars (libc++ before 20, which
  // the engine built for the browser uses): strtod, which rounds correctly
  // there too. Its ERANGE also marks a subnormal result, which is a value,
  // so only an infinite result counts as too large.
  const double real = std::strtod(canonical.c_str(), nullptr);
  if (std::isinf(real)) return Fail(ReadError::OutOfRange);
  if (real == 0.0) return tooSmall();
  return real;
#endif
}

Result<Money, ReadError> ToMoney(const Decimal& value) {
  // Rounding to the same four decimals leaves no fraction, so an empty result can only mean
  // overflow. "0,00015" becomes raw 2, "0,00005" becomes 0.
  const auto raw = value.RoundedHalfEven(4).ScaledInteger(4);
  if (!raw) return Fail(ReadError::OutOfRange);
  return Money::FromRaw(*raw);
}

std::string ToDecimalComma(std::string_view text) {
  std::string result(text);
  const std::size_t point = result.find('.');
  if (point != std::string::npos) result[point] = ',';
  return result;
}

bool ReadsWithoutBlanks(std::string_view text) { return ReadsWithout(text, kGroupingBlanks, false); }

bool ReadsWithoutInvisibles(std::string_view text) { return ReadsWithout(text, kInvisibles, true); }

}  // namespace cost
