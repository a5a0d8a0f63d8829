#pragma once
// Rouble amounts as a signed 64-bit count of 1/10000 rouble.

#include <cstdint>
#include <optional>

namespace cost {

class Money {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Money() = default;
  // Exact.
  static constexpr Money FromWhole(std::int32_t roubles) { return Money(std::int64_t{roubles} * kScale); }
  static constexpr Money FromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
  // Whole kopecks; nullopt outside the range of Money.
  static std::optional<Money> FromKopecks(std::int64_t kopecks);
  // The nearest multiple of 0.0001; an exact half (judged on the double's exact
  // binary value) goes to the even neighbour. nullopt for NaN, infinities and
  // values outside the range of Money.
  static std::optional<Money> FromDouble(double value);

  constexpr std::int64_t raw() const { return raw_; }
  // The nearest double.
  double ToDouble() const;

  // Exact sum; nullopt on overflow.
  static std::optional<Money> Add(Money a, Money b);
  // Exact product when it is a multiple of 0.0001 (whole roubles times whole
  // copies), else the nearest multiple, halves to even; nullopt on overflow.
  static std::optional<Money> Multiply(Money a, Money b);

  friend constexpr bool operator==(Money a, Money b) = default;
  friend constexpr auto operator<=>(Money a, Money b) = default;

 private:
  constexpr explicit Money(std::int64_t raw) : raw_(raw) {}
  std::int64_t raw_ = 0;
};

}  // namespace cost
