#include "cost/Decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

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

std::string MagnitudeDigits(std::uint64_t magnitude) {
  char buffer[kMaxMagnitudeDigits];
  return std::string(buffer, PutMagnitudeDigits(buffer, magnitude));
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
  bool up = first > '5' || (first == '5' && !exactHalf);
  if (exactHalf) {
    const bool lastKeptOdd = keep > 0 && (d.digits[static_cast<std::size_t>(keep) - 1] - '0') % 2 == 1;
    up = tie == Tie::AwayFromZero || lastKeptOdd;
  }
  Decimal result{d.negative, d.digits.substr(0, static_cast<std::size_t>(keep)), d.pointPos};
  if (up) {
    std::size_t i = result.digits.size();
    while (i > 0 && result.digits[i - 1] == '9') {
      result.digits[--i] = '0';
    }
    if (i == 0) {
      result.digits.insert(result.digits.begin(), '1');
      result.pointPos += 1;
    } else {
      result.digits[i - 1] = static_cast<char>(result.digits[i - 1] + 1);
    }
  }
  return Normalized(std::move(result));
}

}  // namespace

Decimal Decimal::FromInteger(std::int64_t value) {
  std::string digits = MagnitudeDigits(Magnitude(value));
  const auto length = static_cast<std::int32_t>(digits.size());
  return Normalized(Decimal{value < 0, std::move(digits), length});
}

Decimal Decimal::FromMoney(Money value) {
  std::string digits = MagnitudeDigits(Magnitude(value.raw()));
  const auto length = static_cast<std::int32_t>(digits.size());
  return Normalized(Decimal{value.raw() < 0, std::move(digits), length - 4});
}

std::optional<Decimal> Decimal::FromDouble15(double value) {
  if (value != value || value == std::numeric_limits<double>::infinity() ||
      value == -std::numeric_limits<double>::infinity()) {
    return std::nullopt;
  }
  if (value == 0.0) return Decimal{};
  // d.dddddddddddddde±xx: 15 significant digits, correctly rounded.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t pos = 0;
  Decimal d;
  if (text[pos] == '-') {
    d.negative = true;
    ++pos;
  }
  const std::size_t e = text.find('e');
  for (std::size_t i = pos; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  int exponent = 0;
  const std::string_view exponentText = text.substr(e + 1);
  const std::size_t skip = exponentText.front() == '+' ? 1 : 0;
  std::from_chars(exponentText.data() + skip, exponentText.data() + exponentText.size(), exponent);
  d.pointPos = exponent + 1;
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
  if (length > 19) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (std::int64_t i = 0; i < length; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const unsigned digit = index < digits.size() ? static_cast<unsigned>(digits[index] - '0') : 0U;
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

char* PutMagnitudeDigits(char* at, std::uint64_t magnitude) {
  return std::to_chars(at, at + kMaxMagnitudeDigits, magnitude).ptr;
}

namespace detail {

std::optional<std::int64_t> RoundedScaled15ByDigits(double value, std::int32_t decimals) {
  const auto digits = Decimal::FromDouble15(value);
  if (!digits) return std::nullopt;
  return digits->RoundedHalfAway(decimals).ScaledInteger(decimals);
}

}  // namespace detail

}  // namespace cost
