#pragma once
// Number arithmetic of the fuzz targets, written apart from the program's own
// so that the two can be compared: a recogniser of the typed-number grammar
// and rounding on digit strings.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// A number as sign, whole digits and fraction digits (either may be empty,
// leading and trailing zeros allowed).
struct NumberParts {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

inline bool AllDigits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// blanks [sign] (digits ["," [digits]] | "," digits) blanks, where blanks are
// spaces and tabs; nullopt for any other text.
inline std::optional<NumberParts> Recognise(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  NumberParts parts;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    parts.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t comma = text.find(',');
  const std::string_view whole = text.substr(0, comma);
  const std::string_view fraction = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  if (whole.empty() && fraction.empty()) return std::nullopt;
  parts.whole = whole;
  parts.fraction = fraction;
  return parts;
}

// The parts of what printf("%.14e") writes for a finite double: its
// 15-significant-digit decimal form, expanded around the point.
inline NumberParts PartsOfDouble15(double value) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.14e", value);
  const std::string_view text(printed);
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(printed + e + 1);
  NumberParts parts;
  parts.negative = text.front() == '-';
  std::string digits;  // d dddddddddddddd, the point after the first
  for (const char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const int point = exponent + 1;  // digits before the point
  if (point <= 0) {
    parts.whole = "0";
    parts.fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    parts.whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    parts.whole = digits.substr(0, static_cast<std::size_t>(point));
    parts.fraction = digits.substr(static_cast<std::size_t>(point));
  }
  return parts;
}

enum class Tie { ToEven, AwayFromZero };

// The value rounded to `decimals` places: whole digits without leading zeros
// ("0" for none), exactly `decimals` fraction digits, and the sign only when
// the rounded value is not zero.
inline NumberParts RoundedParts(const NumberParts& p, std::size_t decimals, Tie tie) {
  std::string whole = p.whole;
  const std::size_t firstDigit = whole.find_first_not_of('0');
  whole.erase(0, firstDigit == std::string::npos ? whole.size() : firstDigit);
  std::string kept = whole + p.fraction.substr(0, decimals);
  kept.append(decimals > p.fraction.size() ? decimals - p.fraction.size() : 0, '0');
  if (p.fraction.size() > decimals) {
    const char first = p.fraction[decimals];
    const bool moreAfter = p.fraction.find_first_not_of('0', decimals + 1) != std::string::npos;
    const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
    bool up = first > '5' || (first == '5' && moreAfter);
    if (first == '5' && !moreAfter) up = tie == Tie::AwayFromZero || lastOdd;
    if (up) {
      std::size_t i = kept.size();
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      if (i == 0) {
        kept.insert(kept.begin(), '1');
      } else {
        ++kept[i - 1];
      }
    }
  }
  NumberParts r;
  r.whole = kept.substr(0, kept.size() - decimals);
  r.fraction = kept.substr(kept.size() - decimals);
  if (r.whole.empty()) r.whole = "0";
  r.negative = p.negative && kept.find_first_not_of('0') != std::string::npos;
  return r;
}

using Int128 = __int128;

// The rounded value scaled by 10^decimals; nullopt beyond 36 digits.
inline std::optional<Int128> RoundedScaled(const NumberParts& p, std::size_t decimals, Tie tie) {
  const NumberParts r = RoundedParts(p, decimals, tie);
  const std::string digits = r.whole + r.fraction;
  if (digits.size() > 36) return std::nullopt;
  Int128 v = 0;
  for (const char c : digits) v = v * 10 + (c - '0');
  return r.negative ? -v : v;
}

inline std::string Int128Text(Int128 v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  auto m = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string s;
  while (m != 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  }
  return negative ? "-" + s : s;
}

// The parts of an integer count of 10^-scale units.
inline NumberParts PartsOfScaled(Int128 value, std::size_t scale) {
  NumberParts p;
  p.negative = value < 0;
  std::string digits = Int128Text(value);
  if (p.negative) digits.erase(0, 1);
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  p.whole = digits.substr(0, digits.size() - scale);
  p.fraction = digits.substr(digits.size() - scale);
  return p;
}

}  // namespace fuzz
