#pragma once
// Conversions the tests and fuzz targets state their expectations with, which
// the program itself does not need: the exact decimal of a whole number or an
// amount, an amount read from a text, and a rounding to a scale as an optional.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cost/Decimal.h"
#include "cost/Money.h"
#include "cost/NumberText.h"
#include "cost/Result.h"

namespace cost::reference {

// The exact digits of value / 10^decimals, normalized as Decimal keeps them.
inline Decimal DecimalOfScaled(std::int64_t value, std::int32_t decimals) {
  if (value == 0) return Decimal{};
  std::string digits = std::to_string(Magnitude(value));
  const auto pointPos = static_cast<std::int32_t>(digits.size()) - decimals;
  digits.erase(digits.find_last_not_of('0') + 1);
  return Decimal{value < 0, std::move(digits), pointPos};
}
inline Decimal DecimalOf(std::int64_t value) { return DecimalOfScaled(value, 0); }
inline Decimal DecimalOf(Money value) { return DecimalOfScaled(value.raw(), 4); }

// A Money amount: rounded to 0.0001, halves to even.
inline Result<Money, ReadError> ReadMoney(std::string_view text) {
  const auto decimal = ReadDecimal(text);
  if (!decimal) return Fail(decimal.error());
  return ToMoney(*decimal);
}

// TryRoundedScaled15, nullopt where it is false.
inline std::optional<std::int64_t> RoundedScaled15(double value, std::int32_t decimals) {
  std::int64_t result = 0;
  if (!TryRoundedScaled15(value, decimals, result)) return std::nullopt;
  return result;
}

}  // namespace cost::reference
