#pragma once
// One row of the cost table, put into room reserved for a whole row: the run
// and the four amounts by their patterns, each in a cell of its own. The
// digits are stored a machine word at a time (report/PatternDigits.h), so a
// row may write into its room past the end of its text, never beyond the
// room; what comes next overwrites those bytes.

#include <cstddef>
#include <span>

#include "cost/CostModel.h"
#include "report/CostRowText.h"
#include "report/NumberPattern.h"

namespace report {

inline constexpr std::size_t kRowRoom =
    kRowOpen.size() + 5 * (kCellOpen.size() + kMaxPatternText + kCellClose.size()) + kRowClose.size() +
    digits::kStoreOverhang;
using RowRoom = std::span<char, kRowRoom>;

// Puts the row's seven writes at the start of `room`: the length of its text.
// A price per copy that is not finite leaves its cell empty.
std::size_t PutCostRow(RowRoom room, const cost::CostRow& row);

}  // namespace report
