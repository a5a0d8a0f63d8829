#pragma once
// Checked arithmetic on Money for the tests' reference rows: each result
// exact or rounded as said, or nullopt where it leaves the range of Money.

#include <cstdint>
#include <optional>

#include "cost/Money.h"

namespace cost::reference {

// The nearest multiple of 0.0001; an exact half (judged on the double's exact
// binary value) goes to the even neighbour. nullopt for NaN and infinities too.
std::optional<Money> FromDouble(double value);
// Whole kopecks; nullopt outside the range of Money.
std::optional<Money> FromKopecks(std::int64_t kopecks);
// Exact sum.
std::optional<Money> Add(Money a, Money b);
// Exact product when it is a multiple of 0.0001 (whole roubles times whole
// copies), else the nearest multiple, halves to even.
std::optional<Money> Multiply(Money a, Money b);

}  // namespace cost::reference
