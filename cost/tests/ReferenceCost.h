#pragma once
// The cost of one row written out step by step on checked Money arithmetic,
// as an expectation independent of OrderCoster's shortcuts: the tests and the
// cost_rows fuzz target compare the program's rows with it.

#include <cstdint>
#include <optional>

#include "cost/CostModel.h"
#include "cost/Money.h"
#include "cost/PriceList.h"
#include "cost/Result.h"

namespace cost::reference {

// Rounded to whole kopecks, an exact half going away from zero: a Money amount
// on its exact digits, a double on its 15-significant-digit form.
Money RoundToKopecks(Money amount);
std::optional<Money> RoundToKopecks(double amount);

// The row of `run` as ComputeCostRow promises it, updating `entry` by the
// row's lookup.
Result<CostRow, CostError> CostRowOf(const OrderSpec& order, const PaperFactors& factors, std::int32_t run,
                                     PriceListEntry& entry);

}  // namespace cost::reference
