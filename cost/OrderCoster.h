#pragma once
// The rows of one order, costed as ComputeCostRow costs them, figure for
// figure, but with everything that stays fixed for the order worked out once:
// the price line, the area of web per sheet, the allowance factor for each
// thousand sheets, and the price entry's amounts, which are read again only
// when a run lies in another run band than the row before.

#include <array>
#include <cstdint>

#include "cost/CostModel.h"
#include "cost/PriceList.h"
#include "cost/Result.h"

namespace cost {

class OrderCoster {
 public:
  // `order`, `factors` and `entry` must outlive the coster. Costing writes
  // `entry` as ComputeCostRow's lookups would: after each row it holds what
  // the lookups up to that row left.
  OrderCoster(const OrderSpec& order, const PaperFactors& factors, PriceListEntry& entry);

  // The same row, or the same error, as ComputeCostRow(order, factors, run, entry).
  Result<CostRow, CostError> Cost(std::int32_t run);
  // Cost for `count` runs of the sequence from the `first`, into `rows`, in
  // order: how many were costed before the first that failed (whose error
  // Cost gives), or `count`. Faster than one call a row: the rows' arithmetic
  // overlaps.
  std::int64_t CostRows(const RunSequence& runs, std::int64_t first, std::int64_t count, CostRow* rows);

 private:
  // The allowance is the same for every sheet count within a thousand up to
  // here, so it is kept per thousand sheets; above, one band runs to the end
  // of the table.
  static constexpr std::int32_t kSheetsPerSlot = 1000;
  static constexpr std::int32_t kSlottedSheets = 400000;
  static constexpr std::int32_t kMaxAllowanceSheets = 400000000;

  void EnterRunBand(std::int32_t run);
  // The row, where it needs nothing of ComputeCostRow's; false for a row that
  // fails or that ComputeCostRow must cost.
  bool CostInto(std::int32_t run, CostRow& row);

  const OrderSpec& order_;
  const PaperFactors& factors_;
  PriceListEntry& entry_;
  const PriceLine* line_;
  double areaPerSheet_;  // m² of web per sheet equivalent
  bool hasAllowance_;
  std::array<double, kSlottedSheets / kSheetsPerSlot> allowanceBySlot_{};
  double lastBandAllowance_ = 0.0;

  // The runs of the current run band, and the entry's amounts for it.
  std::int32_t bandLow_ = 1;
  std::int32_t bandHigh_ = 0;  // empty until the first row
  std::int64_t makeReadyRaw_ = 0;
  std::int64_t rateRoubles_ = 0;
};

}  // namespace cost
