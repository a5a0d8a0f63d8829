#include "cost/tests/ReferenceMoney.h"

#include <bit>
#include <cmath>
#include <limits>

namespace cost::reference {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// a * b into `product`; true when it does not fit (product then unset).
bool MulOverflows(std::int64_t a, std::int64_t b, std::int64_t& product) {
  return __builtin_mul_overflow(a, b, &product);  // every compiler of the project's builds has it
}

bool AddOverflows(std::int64_t a, std::int64_t b) { return b > 0 ? a > kMax - b : a < kMin - b; }

// q + (remainder rounding), where remainder r/d with 0 <= r < d; halves to even.
std::uint64_t RoundHalfEven(std::uint64_t q, std::uint64_t r, std::uint64_t d) {
  const std::uint64_t twice = r * 2;  // r < d <= 2^63, so no wrap for d we pass
  if (twice > d || (twice == d && (q & 1U) != 0)) return q + 1;
  return q;
}

}  // namespace

std::optional<Money> FromKopecks(std::int64_t kopecks) {
  constexpr std::int64_t kRawPerKopeck = Money::kScale / 100;
  if (kopecks > kMax / kRawPerKopeck || kopecks < kMin / kRawPerKopeck) return std::nullopt;
  return Money::FromRaw(kopecks * kRawPerKopeck);
}

std::optional<Money> FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0.0) return Money();
  // |value| = m * 2^e with m a whole number below 2^53, read off the bits.
  // value * 10000 = m * 625 * 2^(e + 4), and m * 625 < 2^63, so the scaled
  // value is exact in 64 bits before the shift.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = (biased == 0 ? 1 : biased) - 1075;
  const int shift = exponent + 4;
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
    return Money::FromRaw(magnitude == static_cast<std::uint64_t>(kMax) + 1U ? kMin : -static_cast<std::int64_t>(magnitude));
  }
  return Money::FromRaw(static_cast<std::int64_t>(magnitude));
}

std::optional<Money> Add(Money a, Money b) {
  if (AddOverflows(a.raw(), b.raw())) return std::nullopt;
  return Money::FromRaw(a.raw() + b.raw());
}

std::optional<Money> Multiply(Money a, Money b) {
  std::int64_t low = 0;
  std::int64_t whole = 0;
  if (!MulOverflows(a.raw(), b.raw(), low)) {
    // The usual case (a rate times a run): the product of the raw values fits,
    // and only its division by 10000 is rounded.
    whole = low / Money::kScale;
    low %= Money::kScale;
  } else {
    // a * b / 10000 with a = ah * 10000 + al and b = bh * 10000 + bl:
    //   ah*bh*10000 + ah*bl + al*bh + al*bl/10000, each term exact in 64 bits.
    const std::int64_t ah = a.raw() / Money::kScale;
    const std::int64_t al = a.raw() % Money::kScale;
    const std::int64_t bh = b.raw() / Money::kScale;
    const std::int64_t bl = b.raw() % Money::kScale;
    std::int64_t hh = 0;
    std::int64_t hl = 0;
    std::int64_t lh = 0;
    if (MulOverflows(ah, bh, hh) || MulOverflows(hh, Money::kScale, whole) || MulOverflows(ah, bl, hl) ||
        MulOverflows(al, bh, lh) || AddOverflows(whole, hl)) {
      return std::nullopt;
    }
    whole += hl;
    if (AddOverflows(whole, lh)) return std::nullopt;
    whole += lh;
    low = al * bl;  // |al|, |bl| < 10000, so |low| < 10^8
    if (AddOverflows(whole, low / Money::kScale)) return std::nullopt;
    whole += low / Money::kScale;
    low %= Money::kScale;
  }
  // whole + low / 10000 with |low| < 10000: round the fraction, halves to the
  // even neighbour of the sum.
  if (low < 0) {
    if (whole == kMin) return std::nullopt;
    low += Money::kScale;
    whole -= 1;
  }
  const bool roundUp = low * 2 > Money::kScale || (low * 2 == Money::kScale && (whole & 1) != 0);
  if (roundUp) {
    if (whole == kMax) return std::nullopt;
    whole += 1;
  }
  return Money::FromRaw(whole);
}

}  // namespace cost::reference
