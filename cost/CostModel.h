#pragma once
// The cost of one print run: the run sequence of an order and, for each run,
// printing cost by the price list, paper cost with the allowance, order cost
// and price per copy.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "cost/Money.h"
#include "cost/PriceList.h"
#include "cost/Result.h"

namespace cost {

// Web length, in metres, that one sheet equivalent takes on the press.
inline constexpr double kCutOffLength = 0.578;

// The inputs of one calculation, as read from the window.
struct OrderSpec {
  std::int32_t runFrom = 0;
  std::int32_t runTo = 0;
  std::int32_t runStep = 0;
  std::string formatText;
  std::string pagesText;
  std::int32_t rolls = 0;
  double pageCoefficient = 0.0;
  std::string rollWidthText;   // mm
  std::string paperKindText;   // only shown in the report
  std::string densityText;     // g/m², decimal comma or point
  std::string pricePerKgText;  // roubles per kg
};

struct CostRow {
  std::int32_t run = 0;
  Money printingCost;  // whole kopecks
  Money paperCost;     // whole kopecks
  Money orderCost;     // printingCost + paperCost
  double pricePerCopy = 0.0;  // orderCost / run, not rounded
};

// The inputs of an order that the arithmetic reads as real numbers.
struct PaperFactors {
  double rollWidthMm = 0.0;
  double densityGsm = 0.0;
  double pricePerKg = 0.0;
};

// The members of an OrderSpec, as errors name them.
enum class OrderField {
  RunFrom,
  RunTo,
  RunStep,
  Format,
  Pages,
  Rolls,
  PageCoefficient,
  RollWidth,
  PaperKind,
  Density,
  PricePerKg,
};

enum class CostProblem {
  NotANumber,          // the text does not read as a number
  BlanksInNumber,      // it would, without the blanks inside it ("10 000")
  InvisibleInNumber,   // it would, without characters that show as nothing ("12000\n")
  OutOfRange,          // it reads, but does not fit the type it is read into
  StepZero,            // a run step of 0
  DifferenceOverflow,  // runTo - runFrom leaves the 32-bit range
  RunOverflow,         // a run of the sequence leaves the 32-bit range
  SheetsOverflow,      // page coefficient × run leaves the 32-bit range
  ZeroRun,             // a run of 0 copies has no price per copy
  AmountOverflow,      // an amount does not fit Money
};

struct CostError {
  OrderField field;
  CostProblem problem;
  friend bool operator==(const CostError&, const CostError&) = default;
};

// The runs to cost: runFrom, runFrom + runStep, ... as long as a counter
// 1, 2, ... stays within (runTo - runFrom) / runStep + 1. The counter, not the
// run, ends it; a negative step runs downwards.
class RunSequence {
 public:
  static Result<RunSequence, CostError> Create(std::int32_t runFrom, std::int32_t runTo, std::int32_t runStep);

  std::int64_t size() const { return count_; }
  // The i-th run, 0 <= i < size().
  std::int32_t operator[](std::int64_t i) const {
    return static_cast<std::int32_t>(first_ + i * std::int64_t{step_});
  }

 private:
  RunSequence(std::int32_t first, std::int32_t step, std::int64_t count) : first_(first), step_(step), count_(count) {}
  std::int32_t first_;
  std::int32_t step_;
  std::int64_t count_;
};

// A text of the order read as a 32-bit whole number (ReadWholeNumber) or a
// real (ReadReal); an error names `field`.
Result<std::int32_t, CostError> ReadWholeField(std::string_view text, OrderField field);
Result<double, CostError> ReadRealField(std::string_view text, OrderField field);

// The price text after ToDecimalComma, read once: it must hold a Money amount
// (the amount itself is not used); the real of the same reading costs the
// paper.
Result<double, CostError> ReadPricePerKg(std::string_view text);

// The real values of the roll width and density (after ToDecimalComma) texts,
// with the price as ReadPricePerKg gave it.
Result<PaperFactors, CostError> ReadPaperFactors(const OrderSpec& order, double pricePerKg);

// The sheet equivalents of a run: pageCoefficient × run, nearest whole number,
// halves to even.
Result<std::int32_t, CostError> SheetsForRun(double pageCoefficient, std::int32_t run);
// The same without the Result, for the rows' loop: false where the sheets
// leave the 32-bit range. std::nearbyint in the default rounding mode (halves
// to even) without the library call: adding and taking away 2^52 leaves no
// fraction to keep.
inline bool TrySheetsForRun(double pageCoefficient, std::int32_t run, std::int32_t& sheets) {
  constexpr double kNoFraction = 0x1p52;
  double value = pageCoefficient * static_cast<double>(run);
  if (std::fabs(value) < kNoFraction) {
    value = value >= 0.0 ? (value + kNoFraction) - kNoFraction : (value - kNoFraction) + kNoFraction;
  }
  if (!(value >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
        value <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    return false;
  sheets = static_cast<std::int32_t>(value);
  return true;
}

// One row, in this order: sheets, LookupPrintPrice (which updates `entry`),
// printing cost, allowance, paper weight, paper cost, order cost, price per
// copy; amounts in whole kopecks, halves away from zero, the paper's on its
// real's 15 significant digits. A coster of one row (cost/OrderCoster.h).
Result<CostRow, CostError> ComputeCostRow(const OrderSpec& order, const PaperFactors& factors, std::int32_t run,
                                          PriceListEntry& entry);

}  // namespace cost
