#include "cost/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cost {
namespace {

Decimal Normalized(Decimal d) {
  const std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{};
  d.digits.erase(0, first);
  d.pointPos -= static_cast<std::int32_t>(first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

enum class Tie { AwayFromZero, ToEven };

Decimal Rounded(const Decimal& d, std::int32_t decimals, Tie tie) {
  // Number of leading digits that stay.
  const std::int64_t keep = std::int64_t{d.pointPos} + decimals;
  if (keep >= static_cast<std::int64_t>(d.digits.size())) return d;
  if (keep < 0) return Decimal{};
  const char first = d.digits[static_cast<std::size_t>(keep)];
  // Digits are normalized, so a dropped "5" is an exact half only when it is last.
  const bool exactHalf = first == '5' && static_cast<std::size_t>(keep) + 1 == d.digits.size();
  const bool lastKeptOdd = keep > 0 && (d.digits[static_cast<std::size_t>(keep) - 1] - '0') % 2 == 1;
  const bool up = first > '5' || (first == '5' && (!exactHalf || tie == Tie::AwayFromZero || lastKeptOdd));
  Decimal result{d.negative, d.digits.substr(0, static_cast<std::size_t>(keep)), d.pointPos};
  if (up) {
    // The trailing nines carry into the digit before them; the zeros they
    // would leave are dropped, as Normalized drops them.
    result.digits.erase(result.digits.find_last_not_of('9') + 1);  // all of them for npos
    if (result.digits.empty()) {
      result.digits.push_back('1');
      result.pointPos += 1;
    } else {
      ++result.digits.back();
    }
  }
  return Normalized(std::move(result));
}

}  // namespace

std::optional<Decimal> Decimal::FromDouble15(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0.0) return Decimal{};
  // [-]d.dddddddddddddde±xx: 15 significant digits, correctly rounded.
  constexpr int kSignificant = 15;
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kSignificant - 1).ptr;
  const char* first = value < 0.0 ? text + 1 : text;
  const char* exponent = first + kSignificant + 2;  // past the point and the "e"
  Decimal d{value < 0.0, std::string(first, first + kSignificant + 1), 0};
  d.digits.erase(1, 1);  // the point
  std::from_chars(exponent + (*exponent == '+' ? 1 : 0), end, d.pointPos);
  d.pointPos += 1;
  return Normalized(std::move(d));
}

Decimal Decimal::RoundedHalfAway(std::int32_t decimals) const { return Rounded(*this, decimals, Tie::AwayFromZero); }

Decimal Decimal::RoundedHalfEven(std::int32_t decimals) const { return Rounded(*this, decimals, Tie::ToEven); }

std::string Decimal::WholeDigits() const {
  if (pointPos <= 0) return "0";
  const auto whole = static_cast<std::size_t>(pointPos);
  std::string text = digits.substr(0, whole);
  text.append(whole > text.size() ? whole - text.size() : 0, '0');
  return text;
}

std::string Decimal::FractionDigits(std::int32_t decimals) const {
  std::string text;
  text.reserve(static_cast<std::size_t>(decimals > 0 ? decimals : 0));
  for (std::int64_t i = 0; i < decimals; ++i) {
    const std::int64_t index = std::int64_t{pointPos} + i;
    const bool inside = index >= 0 && index < static_cast<std::int64_t>(digits.size());
    text.push_back(inside ? digits[static_cast<std::size_t>(index)] : '0');
  }
  return text;
}

std::optional<std::int64_t> Decimal::ScaledInteger(std::int32_t decimals) const {
  if (IsZero()) return 0;
  const std::int64_t length = std::int64_t{pointPos} + decimals;
  if (length < static_cast<std::int64_t>(digits.size())) return std::nullopt;  // a fraction remains
  if (length > 19) return std::nullopt;  // 19 digits stay below 10^19, so the sum below cannot wrap
  std::uint64_t magnitude = 0;
  for (std::int64_t i = 0; i < length; ++i) {
    const auto index = static_cast<std::size_t>(i);
    magnitude = magnitude * 10 + (index < digits.size() ? static_cast<unsigned>(digits[index] - '0') : 0U);
  }
  // The most negative value has one unit more magnitude than the most positive.
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);  // modulo 2^64, as C++20 defines it
}

std::optional<std::int64_t> detail::RoundedScaled15ByDigits(double value, std::int32_t decimals) {
  const auto digits = Decimal::FromDouble15(value);
  if (!digits) return std::nullopt;
  return digits->RoundedHalfAway(decimals).ScaledInteger(decimals);
}

}  // namespace cost
