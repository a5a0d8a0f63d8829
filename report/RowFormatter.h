#pragma once
// One row of the cost table put straight into a buffer: the same bytes as
// WriteCostRow, with the digits made eight at a time in a machine word (a
// row's four amounts together in SSE2 words where the processor has them)
// and every fixed text copied at a size known when compiling.

#include <cstddef>

#include "cost/CostModel.h"
#include "report/CostRowText.h"
#include "report/NumberPattern.h"

namespace report {

// The room PutCostRow may need at `at`. It may write bytes past the end it
// returns, within this room; what follows overwrites them.
inline constexpr std::size_t kMaxRowText =
    kRowOpen.size() + 5 * (kCellOpen.size() + kMaxPatternText + kCellClose.size()) + kRowClose.size();

// Writes the row's seven writes at `at` and returns the end of what it wrote.
char* PutCostRow(char* at, const cost::CostRow& row);

}  // namespace report
