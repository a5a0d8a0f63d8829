#pragma once
// The cost of the rows of one order: the program's one costing of a row
// (ComputeCostRow costs one row through it). What stays fixed for the order is
// worked out once: the price line and the area of web per sheet. The price
// entry's amounts are read again only when a run lies in another run band
// than the row before, the allowance only when the sheets lie in another
// allowance band.

#include <cstdint>
#include <optional>

#include "cost/CostModel.h"
#include "cost/PriceList.h"
#include "cost/Result.h"

namespace cost {

class OrderCoster {
 public:
  // `order`, `factors` and `entry` must outlive the coster. Costing writes
  // `entry` as LookupPrintPrice would for each row: after each row it holds
  // what the lookups up to that row left.
  OrderCoster(const OrderSpec& order, const PaperFactors& factors, PriceListEntry& entry);

  // The row, or the error that stops it (see ComputeCostRow).
  Result<CostRow, CostError> Cost(std::int32_t run);
  // How many rows were costed, in order, and the error of the row that
  // stopped them, if one did.
  struct CostedRows {
    std::int64_t count = 0;
    std::optional<CostError> error;
  };
  // Cost for `count` runs of the sequence from the `first`, into `rows`, in
  // order, up to the first that fails. Faster than one call a row: the rows'
  // arithmetic overlaps.
  CostedRows CostRows(const RunSequence& runs, std::int64_t first, std::int64_t count, CostRow* rows);

 private:
  // Rare, and kept out of the rows' loop, where inlined they would crowd the
  // registers of every row.
  [[gnu::noinline]] void EnterRunBand(std::int32_t run);
  [[gnu::noinline]] void EnterAllowanceBand(std::int32_t sheets);
  // The row into `row`, or false with its error.
  bool CostInto(std::int32_t run, CostRow& row, CostError& error);

  const OrderSpec& order_;
  const PaperFactors& factors_;
  PriceListEntry& entry_;
  const PriceLine* line_;
  double areaPerSheet_;  // m² of web per sheet equivalent

  // The runs of the current run band, and the entry's amounts for it.
  std::int32_t runsLow_ = 1;
  std::int32_t runsHigh_ = 0;  // empty until the first row
  std::int64_t makeReadyRaw_ = 0;
  std::int64_t rateRoubles_ = 0;
  // The sheets of the current allowance band, and its factor if it has one.
  std::int32_t sheetsLow_ = 1;
  std::int32_t sheetsHigh_ = 0;  // empty until the first row
  bool hasAllowance_ = false;
  double allowance_ = 0.0;
};

}  // namespace cost
