#pragma once
// The orders the benchmarks cost: the window's start values with `rows`
// runs in steps of 1 from `firstRun` up.

#include <cstdint>
#include <string>

#include "cost/Imposition.h"
#include "report/Calculation.h"

namespace bench {

// Built, not assigned: g++ 12 at -O3 warns falsely (-Wrestrict) on assigning
// short literals to std::string.
inline report::OrderTexts OrderOfRows(std::int64_t firstRun, std::int64_t rows) {
  return report::OrderTexts{.runFromText = std::to_string(firstRun),
                            .runToText = std::to_string(firstRun + rows - 1),
                            .stepText = "1",
                            .formatText = std::string(cost::kFormatA3),
                            .pagesText = "8",
                            .rollsText = "1",
                            .pageCoefficientText = "1",
                            .rollWidthText = "840",
                            .paperKindText = "Газетная",
                            .densityText = "45,5",
                            .pricePerKgText = "26,7"};
}

}  // namespace bench
