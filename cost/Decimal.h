#pragma once
// Decimal digit strings: the exact digits of typed numbers, the
// 15-significant-digit form of doubles, and rounding to a number of decimals
// with halves away from zero. Formatting and kopeck rounding both work on them,
// so that a figure is rounded once, on the digits a person would read.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

namespace cost {

// value = (negative ? -1 : 1) * 0.digits * 10^pointPos, e.g. digits "14470285",
// pointPos 5 is 14470.285. digits has no leading zeros; zero is an empty digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int32_t pointPos = 0;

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

namespace detail {
// RoundedScaled15 through the 15-digit form.
std::optional<std::int64_t> RoundedScaled15ByDigits(double value, std::int32_t decimals);
inline constexpr double kRoundingScales[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
}  // namespace detail

// value × 10^decimals rounded to a whole number, an exact half going away from
// zero, judged on the value's 15-significant-digit form: the same result as
// FromDouble15(value)->RoundedHalfAway(decimals).ScaledInteger(decimals), but
// without building the digits unless the value lies next to a half. False
// (result unset) for NaN, infinities and results outside 64 bits. Inline,
// without branches on the digits and without an optional to pass through
// memory: the cost sheet rounds two figures of every row.
inline bool TryRoundedScaled15(double value, std::int32_t decimals, std::int64_t& result) {
  if (decimals >= 0 && decimals < static_cast<std::int32_t>(std::size(detail::kRoundingScales))) {
    const double scaled = value * detail::kRoundingScales[decimals];
    if (std::fabs(scaled) < 0x1p52) {  // false for NaN and infinities too
      // The whole part by conversion, which is exact below 2^52 and cheaper
      // than a call to floor.
      const auto truncated = static_cast<std::int64_t>(scaled);
      const std::int64_t floor = truncated - (static_cast<double>(truncated) > scaled ? 1 : 0);
      const double fraction = scaled - static_cast<double>(floor);  // exact below 2^52
      // The 15-digit form lies within 5e-15 of the value, relatively; the
      // product above adds one rounding. Far enough from a half, both round
      // the same way, whichever rule breaks ties.
      if (std::fabs(fraction - 0.5) > std::fabs(scaled) * 1e-13) {
        result = floor + (fraction > 0.5 ? 1 : 0);
        return true;
      }
    }
  }
  const auto byDigits = detail::RoundedScaled15ByDigits(value, decimals);
  if (byDigits) result = *byDigits;
  return byDigits.has_value();
}

}  // namespace cost
