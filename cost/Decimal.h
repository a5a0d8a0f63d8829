#pragma once
// Decimal digit strings: the exact digits of whole numbers and Money, the
// 15-significant-digit form of doubles, and rounding to a number of decimals
// with halves away from zero. Formatting and kopeck rounding both work on them,
// so that a figure is rounded once, on the digits a person would read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cost/Money.h"

namespace cost {

// value = (negative ? -1 : 1) * 0.digits * 10^pointPos, e.g. digits "14470285",
// pointPos 5 is 14470.285. digits has no leading zeros; zero is an empty digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int32_t pointPos = 0;

  static Decimal FromInteger(std::int64_t value);
  static Decimal FromMoney(Money value);
  // The double's decimal form with 15 significant digits (nearest); nullopt for
  // NaN and infinities.
  static std::optional<Decimal> FromDouble15(double value);

  bool IsZero() const { return digits.empty(); }
  // Rounded to `decimals` places, an exact half going away from zero
  // (amounts in kopecks, number patterns) or to the even neighbour (readings).
  Decimal RoundedHalfAway(std::int32_t decimals) const;
  Decimal RoundedHalfEven(std::int32_t decimals) const;
  // Digits left of the point ("0" for none) and exactly `decimals` digits right
  // of it (padded with zeros; truncating, so round first).
  std::string WholeDigits() const;
  std::string FractionDigits(std::int32_t decimals) const;
  // The value times 10^decimals as an integer, when it is one and fits.
  std::optional<std::int64_t> ScaledInteger(std::int32_t decimals) const;
};

// |value| as unsigned, the most negative value included.
constexpr std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The decimal digits of a magnitude, written at `at`, which must have room
// for kMaxMagnitudeDigits; returns the end of what it wrote.
inline constexpr std::size_t kMaxMagnitudeDigits = 20;  // 2^64 - 1 has 20 digits
char* PutMagnitudeDigits(char* at, std::uint64_t magnitude);

// value × 10^decimals rounded to a whole number, an exact half going away from
// zero, judged on the value's 15-significant-digit form: the same result as
// FromDouble15(value)->RoundedHalfAway(decimals).ScaledInteger(decimals), but
// without building the digits unless the value lies next to a half. nullopt
// for NaN, infinities and results outside 64 bits.
std::optional<std::int64_t> RoundedScaled15(double value, std::int32_t decimals);

}  // namespace cost
