#include "cost/CostModel.h"

#include <cmath>
#include <limits>

#include "cost/Decimal.h"
#include "cost/NumberText.h"
#include "cost/PaperAllowance.h"

namespace cost {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Ceilings far above any paper a newspaper press takes. Within all three the
// paper amount of any run fits Money (below), so an amount that does not fit
// has a factor above its ceiling: the one to name.
constexpr double kMostRollWidthMm = 10000.0;
constexpr double kMostDensityGsm = 1000.0;
constexpr double kMostPricePerKg = 10000.0;
static_assert((kMostRollWidthMm / 1000.0) * kCutOffLength * static_cast<double>(kInt32Max) / 1000.0 *
                  kMostDensityGsm * kLargestAllowance * kMostPricePerKg <
              static_cast<double>(std::numeric_limits<std::int64_t>::max() / Money::kScale));

struct PaperCeiling {
  double PaperFactors::*factor;
  double ceiling;
  OrderField field;
};
constexpr PaperCeiling kPaperCeilings[] = {
    {&PaperFactors::rollWidthMm, kMostRollWidthMm, OrderField::RollWidth},
    {&PaperFactors::densityGsm, kMostDensityGsm, OrderField::Density},
    {&PaperFactors::pricePerKg, kMostPricePerKg, OrderField::PricePerKg},
};

// The factor furthest above its ceiling, measured as a multiple of it.
OrderField PaperFactorToBlame(const PaperFactors& factors) {
  OrderField blamed = OrderField::PricePerKg;
  double worst = 0.0;
  for (const PaperCeiling& c : kPaperCeilings) {
    const double excess = std::fabs(factors.*c.factor) / c.ceiling;
    if (excess > worst) {
      worst = excess;
      blamed = c.field;
    }
  }
  return blamed;
}

// Why `text`, as it was read, was refused.
CostProblem ProblemOf(ReadError error, std::string_view text) {
  if (error == ReadError::OutOfRange) return CostProblem::OutOfRange;
  return ReadsWithoutBlanks(text) ? CostProblem::BlanksInNumber : CostProblem::NotANumber;
}

}  // namespace

Result<std::int32_t, CostError> ReadWholeField(std::string_view text, OrderField field) {
  const auto value = ReadWholeNumber(text);
  if (!value) return Fail(CostError{field, ProblemOf(value.error(), text)});
  return *value;
}

Result<double, CostError> ReadRealField(std::string_view text, OrderField field) {
  const auto value = ReadReal(text);
  if (!value) return Fail(CostError{field, ProblemOf(value.error(), text)});
  return *value;
}

Result<RunSequence, CostError> RunSequence::Create(std::int32_t runFrom, std::int32_t runTo, std::int32_t runStep) {
  const std::int64_t difference = std::int64_t{runTo} - runFrom;
  if (difference < kInt32Min || difference > kInt32Max) {
    return Fail(CostError{OrderField::RunTo, CostProblem::DifferenceOverflow});
  }
  if (runStep == 0) return Fail(CostError{OrderField::RunStep, CostProblem::StepZero});
  // The bound is formed in real arithmetic; for 32-bit operands the quotient
  // is never rounded across a whole number, so its whole part is the count.
  const double bound = static_cast<double>(difference) / static_cast<double>(runStep) + 1.0;
  const std::int64_t count = bound >= 1.0 ? static_cast<std::int64_t>(std::floor(bound)) : 0;
  if (count > 0) {
    // The runs move one way, so the last one is the only one that can leave the range.
    const std::int64_t last = runFrom + (count - 1) * std::int64_t{runStep};
    if (last < kInt32Min || last > kInt32Max) return Fail(CostError{OrderField::RunStep, CostProblem::RunOverflow});
  }
  return RunSequence(runFrom, runStep, count);
}

Result<double, CostError> ReadPricePerKg(std::string_view text) {
  const std::string comma = ToDecimalComma(text);
  const auto decimal = ReadDecimal(comma);
  if (!decimal) return Fail(CostError{OrderField::PricePerKg, ProblemOf(decimal.error(), comma)});
  if (const auto amount = ToMoney(*decimal); !amount) {
    return Fail(CostError{OrderField::PricePerKg, ProblemOf(amount.error(), comma)});
  }
  const auto real = ToReal(*decimal);  // within the range of Money, so within a double's
  if (!real) return Fail(CostError{OrderField::PricePerKg, ProblemOf(real.error(), comma)});
  return *real;
}

Result<PaperFactors, CostError> ReadPaperFactors(const OrderSpec& order, double pricePerKg) {
  const auto rollWidth = ReadRealField(order.rollWidthText, OrderField::RollWidth);
  if (!rollWidth) return Fail(rollWidth.error());
  const auto density = ReadRealField(ToDecimalComma(order.densityText), OrderField::Density);
  if (!density) return Fail(density.error());
  return PaperFactors{*rollWidth, *density, pricePerKg};
}

Money RoundToKopecks(Money amount) {
  // Exact digits: 1/10000 units, so two digits go, an exact half away from zero.
  const std::int64_t raw = amount.raw();
  std::int64_t kopecks = raw / 100;
  const std::int64_t rest = raw % 100;
  if (rest >= 50) kopecks += 1;
  if (rest <= -50) kopecks -= 1;
  return Money::FromRaw(kopecks * 100);  // |kopecks| <= 2^63 / 100 + 1: no overflow
}

std::optional<Money> RoundToKopecks(double amount) {
  const auto kopecks = RoundedScaled15(amount, 2);
  if (!kopecks) return std::nullopt;
  return Money::FromKopecks(*kopecks);
}

Result<std::int32_t, CostError> SheetsForRun(double pageCoefficient, std::int32_t run) {
  const double sheets = std::nearbyint(pageCoefficient * static_cast<double>(run));  // halves to even
  if (!(sheets >= static_cast<double>(kInt32Min) && sheets <= static_cast<double>(kInt32Max))) {
    return Fail(CostError{OrderField::PageCoefficient, CostProblem::SheetsOverflow});
  }
  return static_cast<std::int32_t>(sheets);
}

Result<CostRow, CostError> ComputeCostRow(const OrderSpec& order, const PaperFactors& factors, std::int32_t run,
                                          PriceListEntry& entry) {
  const auto sheets = SheetsForRun(order.pageCoefficient, run);
  if (!sheets) return Fail(sheets.error());

  LookupPrintPrice(entry, order.formatText, order.pagesText, run);
  const CostError amountOverflow{OrderField::RunFrom, CostProblem::AmountOverflow};

  const auto copiesCost = Money::Multiply(entry.ratePerThousand(), Money::FromWhole(run));
  if (!copiesCost) return Fail(amountOverflow);
  const auto perThousand = Money::FromDouble(copiesCost->ToDouble() / 1000.0);
  if (!perThousand) return Fail(amountOverflow);
  const auto printing = Money::Add(entry.makeReadyCost(), *perThousand);
  if (!printing) return Fail(amountOverflow);

  CostRow row;
  row.run = run;
  row.printingCost = RoundToKopecks(*printing);

  if (const auto allowance = PaperAllowance(*sheets, order.rolls)) {
    const double paperWeightKg =
        (((factors.rollWidthMm / 1000.0) * kCutOffLength) * static_cast<double>(*sheets) / 1000.0) * factors.densityGsm;
    const auto paper = RoundToKopecks((paperWeightKg * *allowance) * factors.pricePerKg);
    if (!paper) return Fail(CostError{PaperFactorToBlame(factors), CostProblem::AmountOverflow});
    row.paperCost = *paper;
  }

  // The printing of a priced run is far from the limit of Money: an order
  // cost beyond it comes of the paper, and names the paper's factor.
  const auto total = Money::Add(row.printingCost, row.paperCost);
  if (!total) return Fail(CostError{PaperFactorToBlame(factors), CostProblem::AmountOverflow});
  row.orderCost = *total;

  if (run == 0) return Fail(CostError{OrderField::RunFrom, CostProblem::ZeroRun});
  row.pricePerCopy = row.orderCost.ToDouble() / static_cast<double>(run);
  return row;
}

}  // namespace cost
