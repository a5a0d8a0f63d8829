#pragma once
// Numbers as the cost sheet writes them, with "," as the decimal separator:
//
//   Whole     "# ##0"     one blank before the last three whole digits and no
//                         other grouping: 10 000, 1500 000; three digits or
//                         fewer get one blank in front: " 500", " 0".
//   Grouped2  "# ##0.00"  the whole part as above, "," and two decimals.
//   Plain2    "0.00"      all whole digits together (at least one), "," and two
//                         decimals.
//
// A value is first rounded to the pattern's decimals (none for Whole), an
// exact half going away from zero. Whole numbers and Money amounts round on
// their exact digits, doubles on their 15-significant-digit form.
//
// Negative values: the text of the absolute value with "-" written directly
// before its first digit, so a leading blank stays in front of the sign:
// -1500 gives "-1 500", -500 gives " -500", -0.5 by Plain2 gives "-0,50". A
// value that rounds to zero is written without a sign.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cost/Decimal.h"
#include "cost/Money.h"
#include "report/PatternDigits.h"

namespace report {

enum class Pattern {
  Whole,     // "# ##0"
  Grouped2,  // "# ##0.00"
  Plain2,    // "0.00"
};

// A typed number, as the request letter gives its runs.
std::string FormatByPattern(const cost::Decimal& value, Pattern pattern);

// A whole number appended to `out`, as the sheet's summary gives its runs.
// The rows' amounts go through the same digits (PatternDigits.h) in
// RowFormatter.
void AppendByPattern(std::string& out, std::int64_t value, Pattern pattern);

// Room for the text of any value of a pattern: the longest (1e308 has 309
// whole digits) and what the last store may write past it.
inline constexpr std::size_t kMaxPatternText = 320;
inline constexpr std::size_t kPatternRoom = kMaxPatternText + digits::kStoreOverhang;
using PatternRoom = std::span<char, kPatternRoom>;

}  // namespace report
