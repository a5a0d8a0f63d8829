#include "cost/Money.h"

#include <limits>

namespace cost {

std::optional<Money> Money::FromKopecks(std::int64_t kopecks) {
  constexpr std::int64_t kRawPerKopeck = kScale / 100;
  if (kopecks > std::numeric_limits<std::int64_t>::max() / kRawPerKopeck ||
      kopecks < std::numeric_limits<std::int64_t>::min() / kRawPerKopeck) {
    return std::nullopt;
  }
  return Money(kopecks * kRawPerKopeck);
}

double Money::ToDouble() const {
  // raw / 10000 is one correctly rounded division when raw is exact in a double.
  if (raw_ >= -(std::int64_t{1} << 53) && raw_ <= (std::int64_t{1} << 53)) {
    return static_cast<double>(raw_) / static_cast<double>(kScale);
  }
  // Larger amounts: whole and fractional parts apart, each exact, then summed.
  const std::int64_t whole = raw_ / kScale;
  const std::int64_t part = raw_ % kScale;
  return static_cast<double>(whole) + static_cast<double>(part) / static_cast<double>(kScale);
}

}  // namespace cost
