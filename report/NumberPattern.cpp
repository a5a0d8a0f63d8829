#include "report/NumberPattern.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace report {
namespace {

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The pattern's text for an already rounded value given by its whole digits
// (no leading zeros, "0" for none) and, for the patterns with decimals, its
// two fraction digits.
char* PutRounded(char* at, bool negative, std::string_view whole, std::string_view fraction, Pattern pattern) {
  const bool grouped = pattern != Pattern::Plain2;
  if (grouped && whole.size() <= 3) {
    *at++ = ' ';
  }
  if (negative) {
    *at++ = '-';
  }
  if (grouped && whole.size() > 3) {
    at = Put(at, whole.substr(0, whole.size() - 3));
    *at++ = ' ';
    at = Put(at, whole.substr(whole.size() - 3));
  } else {
    at = Put(at, whole);
  }
  if (pattern != Pattern::Whole) {
    *at++ = ',';
    at = Put(at, fraction);
  }
  return at;
}

// A value scaled by 100 for the patterns with decimals (by 1 for Whole) and
// already rounded.
char* PutScaled(char* at, bool negative, std::uint64_t scaled, Pattern pattern) {
  const std::uint64_t perWhole = pattern == Pattern::Whole ? 1 : 100;
  const std::uint64_t cents = scaled % perWhole;
  const char fraction[2] = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10)};
  char digits[cost::kMaxMagnitudeDigits];
  const char* end = cost::PutMagnitudeDigits(digits, scaled / perWhole);
  return PutRounded(at, negative && scaled != 0, std::string_view(digits, static_cast<std::size_t>(end - digits)),
                    std::string_view(fraction, 2), pattern);
}

template <class T>
void Append(std::string& out, T value, Pattern pattern) {
  char text[kMaxPatternText];
  out.append(text, PutByPattern(text, value, pattern));
}

}  // namespace

std::string FormatByPattern(const cost::Decimal& value, Pattern pattern) {
  const std::int32_t decimals = pattern == Pattern::Whole ? 0 : 2;
  const cost::Decimal rounded = value.RoundedHalfAway(decimals);
  const std::string whole = rounded.WholeDigits();
  std::string out(whole.size() + 8, '\0');
  const char* end =
      PutRounded(out.data(), rounded.negative && !rounded.IsZero(), whole, rounded.FractionDigits(decimals), pattern);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

std::string FormatByPattern(std::int64_t value, Pattern pattern) {
  return FormatByPattern(cost::Decimal::FromInteger(value), pattern);
}

std::string FormatByPattern(cost::Money value, Pattern pattern) {
  return FormatByPattern(cost::Decimal::FromMoney(value), pattern);
}

std::optional<std::string> FormatByPattern(double value, Pattern pattern) {
  const std::optional<cost::Decimal> decimal = cost::Decimal::FromDouble15(value);
  if (!decimal) {
    return std::nullopt;
  }
  return FormatByPattern(*decimal, pattern);
}

char* PutByPattern(char* at, std::int64_t value, Pattern pattern) {
  const std::uint64_t perWhole = pattern == Pattern::Whole ? 1 : 100;
  const std::uint64_t magnitude = cost::Magnitude(value);
  if (perWhole > 1 && magnitude > UINT64_MAX / perWhole) {
    char digits[cost::kMaxMagnitudeDigits];
    const char* end = cost::PutMagnitudeDigits(digits, magnitude);
    return PutRounded(at, value < 0, std::string_view(digits, static_cast<std::size_t>(end - digits)), "00",
                      pattern);
  }
  return PutScaled(at, value < 0, magnitude * perWhole, pattern);
}

char* PutByPattern(char* at, cost::Money value, Pattern pattern) {
  // raw counts 1/10000; keep `unit` of it, rounding the rest half away.
  const std::uint64_t magnitude = cost::Magnitude(value.raw());
  const std::uint64_t unit = pattern == Pattern::Whole ? 10000 : 100;
  std::uint64_t scaled = magnitude / unit;
  if (magnitude % unit >= unit / 2) {
    ++scaled;
  }
  return PutScaled(at, value.raw() < 0, scaled, pattern);
}

char* PutByPattern(char* at, double value, Pattern pattern) {
  if (!std::isfinite(value)) {
    return at;
  }
  const auto scaled = cost::RoundedScaled15(value, pattern == Pattern::Whole ? 0 : 2);
  if (!scaled) {
    // Beyond 64 bits nothing is rounded off; the Decimal spells out the zeros.
    return Put(at, FormatByPattern(*cost::Decimal::FromDouble15(value), pattern));
  }
  return PutScaled(at, *scaled < 0, cost::Magnitude(*scaled), pattern);
}

void AppendByPattern(std::string& out, std::int64_t value, Pattern pattern) { Append(out, value, pattern); }

void AppendByPattern(std::string& out, cost::Money value, Pattern pattern) { Append(out, value, pattern); }

bool AppendByPattern(std::string& out, double value, Pattern pattern) {
  if (!std::isfinite(value)) {
    return false;
  }
  Append(out, value, pattern);
  return true;
}

}  // namespace report
