#pragma once
// Rouble amounts as a signed 64-bit count of 1/10000 rouble.

#include <compare>
#include <cstdint>

namespace cost {

class Money {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Money() = default;
  // Exact.
  static constexpr Money FromWhole(std::int32_t roubles) { return Money(std::int64_t{roubles} * kScale); }
  static constexpr Money FromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }

  constexpr std::int64_t raw() const { return raw_; }
  // The nearest double.
  double ToDouble() const;

  friend constexpr bool operator==(Money a, Money b) = default;
  friend constexpr auto operator<=>(Money a, Money b) = default;

 private:
  constexpr explicit Money(std::int64_t raw) : raw_(raw) {}
  std::int64_t raw_ = 0;
};

}  // namespace cost
