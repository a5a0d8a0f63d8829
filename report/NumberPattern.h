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
#include <string>

#include "cost/Decimal.h"
#include "cost/Money.h"

namespace report {

enum class Pattern {
  Whole,     // "# ##0"
  Grouped2,  // "# ##0.00"
  Plain2,    // "0.00"
};

std::string FormatByPattern(const cost::Decimal& value, Pattern pattern);
// Through the value's cost::Decimal digits: FromInteger, FromMoney,
// FromDouble15 (nullopt for NaN and infinities).
std::string FormatByPattern(std::int64_t value, Pattern pattern);
std::string FormatByPattern(cost::Money value, Pattern pattern);
std::optional<std::string> FormatByPattern(double value, Pattern pattern);

// The same texts, for the report's rows: formatted with integer arithmetic on
// the exact digits (for a double, on its 15-digit form) without building a
// Decimal. Put writes at `at`, which must have room for kMaxPatternText
// characters, and returns the end of what it wrote. A double that is not
// finite writes nothing (Append returns false).
inline constexpr std::size_t kMaxPatternText = 320;  // 1e308 has 309 whole digits

char* PutByPattern(char* at, std::int64_t value, Pattern pattern);
char* PutByPattern(char* at, cost::Money value, Pattern pattern);
char* PutByPattern(char* at, double value, Pattern pattern);

void AppendByPattern(std::string& out, std::int64_t value, Pattern pattern);
void AppendByPattern(std::string& out, cost::Money value, Pattern pattern);
bool AppendByPattern(std::string& out, double value, Pattern pattern);

}  // namespace report
