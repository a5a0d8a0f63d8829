#include "cost/Money.h"

namespace cost {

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
