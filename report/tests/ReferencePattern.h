#pragma once
// The number patterns written the plain way, from a Decimal's digit string:
// the expectation that the sheet's word-wide digits are held to.

#include <string>

#include "cost/Decimal.h"
#include "report/NumberPattern.h"

namespace report::testing {

inline std::string ReferencePatternText(const cost::Decimal& value, Pattern pattern) {
  const int decimals = pattern == Pattern::Whole ? 0 : 2;
  const bool grouped = pattern != Pattern::Plain2;
  const cost::Decimal rounded = value.RoundedHalfAway(decimals);
  const std::string whole = rounded.WholeDigits();
  std::string text;
  if (grouped && whole.size() <= 3) text += ' ';
  if (rounded.negative && !rounded.IsZero()) text += '-';
  if (grouped && whole.size() > 3) {
    text += whole.substr(0, whole.size() - 3) + ' ' + whole.substr(whole.size() - 3);
  } else {
    text += whole;
  }
  if (decimals > 0) text += ',' + rounded.FractionDigits(decimals);
  return text;
}

}  // namespace report::testing
