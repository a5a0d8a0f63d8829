#include "cost/Money.h"

#include <cmath>
#include <limits>

namespace cost {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

bool MulOverflows(std::int64_t a, std::int64_t b) {
  if (a == 0 || b == 0) return false;
  if (a > 0) {
    return b > 0 ? a > kMax / b : b < kMin / a;
  }
  return b > 0 ? a < kMin / b : b < kMax / a;
}

bool AddOverflows(std::int64_t a, std::int64_t b) { return b > 0 ? a > kMax - b : a < kMin - b; }

// q + (remainder rounding), where remainder r/d with 0 <= r < d; halves to even.
std::uint64_t RoundHalfEven(std::uint64_t q, std::uint64_t r, std::uint64_t d) {
  const std::uint64_t twice = r * 2;  // r < d <= 2^63, so no wrap for d we pass
  if (twice > d || (twice == d && (q & 1U) != 0)) return q + 1;
  return q;
}

}  // namespace

std::optional<Money> Money::FromKopecks(std::int64_t kopecks) {
  if (MulOverflows(kopecks, 100)) return std::nullopt;
  return Money(kopecks * 100);
}

std::optional<Money> Money::FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0.0) return Money();
  // |value| = m * 2^e with m a 53-bit integer. value * 10000 = m * 625 * 2^(e + 4),
  // and m * 625 < 2^63, so the scaled value is exact in 64 bits before the shift.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53 + 4;
  const std::uint64_t product = mantissa * 625U;
  std::uint64_t magnitude = 0;
  if (shift >= 0) {
    if (shift >= 64 || product > (std::numeric_limits<std::uint64_t>::max() >> shift)) return std::nullopt;
    magnitude = product << shift;
  } else if (-shift >= 64) {
    magnitude = 0;  // below half of 0.0001: product < 2^63 <= half of 2^64
  } else {
    const int right = -shift;
    const std::uint64_t divisor = std::uint64_t{1} << right;
    magnitude = RoundHalfEven(product >> right, product & (divisor - 1), divisor);
  }
  const bool negative = value < 0;
  // The negative range reaches one further than the positive one.
  if (magnitude > static_cast<std::uint64_t>(kMax) + (negative ? 1U : 0U)) return std::nullopt;
  if (negative) {
    return Money(magnitude == static_cast<std::uint64_t>(kMax) + 1U ? kMin : -static_cast<std::int64_t>(magnitude));
  }
  return Money(static_cast<std::int64_t>(magnitude));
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

std::optional<Money> Money::Add(Money a, Money b) {
  if (AddOverflows(a.raw_, b.raw_)) return std::nullopt;
  return Money(a.raw_ + b.raw_);
}

std::optional<Money> Money::Multiply(Money a, Money b) {
  // a * b / 10000 with a = ah * 10000 + al and b = bh * 10000 + bl:
  //   ah*bh*10000 + ah*bl + al*bh + al*bl/10000, each term exact in 64 bits.
  const std::int64_t ah = a.raw_ / kScale;
  const std::int64_t al = a.raw_ % kScale;
  const std::int64_t bh = b.raw_ / kScale;
  const std::int64_t bl = b.raw_ % kScale;
  if (MulOverflows(ah, bh)) return std::nullopt;
  const std::int64_t hh = ah * bh;
  if (MulOverflows(hh, kScale)) return std::nullopt;
  std::int64_t sum = hh * kScale;
  if (MulOverflows(ah, bl) || MulOverflows(al, bh)) return std::nullopt;
  for (std::int64_t term : {ah * bl, al * bh}) {
    if (AddOverflows(sum, term)) return std::nullopt;
    sum += term;
  }
  // al * bl / 10000 is the only fractional term: |al|, |bl| < 10000, so
  // |al * bl| < 10^8. Split it into floor and remainder, then round the whole
  // sum, halves to the even neighbour of the sum.
  const std::int64_t low = al * bl;
  std::int64_t lowFloor = low / kScale;
  std::int64_t remainder = low % kScale;
  if (remainder < 0) {
    remainder += kScale;
    lowFloor -= 1;
  }
  if (AddOverflows(sum, lowFloor)) return std::nullopt;
  sum += lowFloor;
  const bool roundUp = remainder * 2 > kScale || (remainder * 2 == kScale && (sum & 1) != 0);
  if (roundUp) {
    if (sum == kMax) return std::nullopt;
    sum += 1;
  }
  return Money(sum);
}

}  // namespace cost
