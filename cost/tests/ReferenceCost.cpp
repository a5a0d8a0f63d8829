/*
 * Computes one cost row step by step: sheets from the run, printing cost from the looked-up
 * prices, paper cost from weight and allowance, then the total and the price per copy. Amounts go
 * through checked helpers, and the first step to leave its range ends the row with an error that
 * names an order field. The caller's entry carries prices from one row to the next, so the order
 * in which rows are requested can change a result.
 */
#include "cost/tests/ReferenceCost.h"

#include <cmath>
#include <limits>

#include "cost/Decimal.h"
#include "cost/PaperAllowance.h"
#include "cost/tests/Conversions.h"
#include "cost/tests/ReferenceMoney.h"

namespace cost::reference {
namespace {

// The paper factor an amount beyond Money blames: the one furthest above its
// sensible ceiling (width 10 000 mm, density 1 000 g/m², price 10 000 roubles),
// the first of width, density, price on a tie.
OrderField Blamed(const PaperFactors& factors) {
  const double excess[] = {std::fabs(factors.rollWidthMm) / 10000.0, std::fabs(factors.densityGsm) / 1000.0,
                           std::fabs(factors.pricePerKg) / 10000.0};
  const OrderField fields[] = {OrderField::RollWidth, OrderField::Density, OrderField::PricePerKg};
  // Price is the answer when no ratio is above zero. The strict comparison below keeps the earlier
  // field on a tie and never picks a NaN.
  std::size_t worst = 2;
  double most = 0.0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (excess[i] > most) {
      most = excess[i];
      worst = i;
    }
  }
  return fields[worst];
}

}  // namespace

Money RoundToKopecks(Money amount) {
  const std::int64_t raw = amount.raw();
  std::int64_t kopecks = raw / 100;
  // Division truncates towards zero, so the rest has the amount's sign: raw -150 gives -1 and -50,
  // which rounds to -2 kopecks.
  const std::int64_t rest = raw % 100;
  if (rest >= 50) kopecks += 1;
  if (rest <= -50) kopecks -= 1;
  // Cannot overflow: the 64-bit limits end in 07 and 08, so amounts next to them round inwards.
  return Money::FromRaw(kopecks * 100);
}

std::optional<Money> RoundToKopecks(double amount) {
  const auto kopecks = RoundedScaled15(amount, 2);
  if (!kopecks) return std::nullopt;
  return FromKopecks(*kopecks);
}

Result<CostRow, CostError> CostRowOf(const OrderSpec& order, const PaperFactors& factors, std::int32_t run,
                                     PriceListEntry& entry) {
  const double sheets = std::nearbyint(order.pageCoefficient * static_cast<double>(run));
  // Written as a negated range test so that NaN fails too; the cast to int32 below relies on it.
  if (!(sheets >= std::numeric_limits<std::int32_t>::min() && sheets <= std::numeric_limits<std::int32_t>::max())) {
    return Fail(CostError{OrderField::PageCoefficient, CostProblem::SheetsOverflow});
  }

  // Comes after the sheet check, so a row refused there leaves the entry untouched, while later
  // failures leave it updated.
  LookupPrintPrice(entry, order.formatText, order.pagesText, run);
  const CostError amountOverflow{OrderField::RunFrom, CostProblem::AmountOverflow};
  const auto copiesCost = Multiply(entry.ratePerThousand(), Money::FromWhole(run));
  if (!copiesCost) return Fail(amountOverflow);
  // The rate is per thousand copies: 295 at 10 000 copies adds 2 950 to the make-ready cost.
  const auto perThousand = FromDouble(copiesCost->ToDouble() / 1000.0);
  if (!perThousand) return Fail(amountOverflow);
  const auto printing = Add(entry.makeReadyCost(), *perThousand);
  if (!printing) return Fail(amountOverflow);

  CostRow row;
  row.run = run;
  row.printingCost = RoundToKopecks(*printing);
  if (const auto allowance = PaperAllowance(static_cast<std::int32_t>(sheets), order.rolls)) {
    // Millimetres become metres and grams become kilograms. Regrouping the factors could change
    // the last bits of the double, and with them a rounded kopeck.
    const double paperWeightKg =
        (((factors.rollWidthMm / 1000.0) * kCutOffLength) * sheets / 1000.0) * factors.densityGsm;
    const auto paper = RoundToKopecks((paperWeightKg * *allowance) * factors.pricePerKg);
    if (!paper) return Fail(CostError{Blamed(factors), CostProblem::AmountOverflow});
    row.paperCost = *paper;
  }
  const auto total = Add(row.printingCost, row.paperCost);
  if (!total) return Fail(CostError{Blamed(factors), CostProblem::AmountOverflow});
  row.orderCost = *total;

  // Tested last, so an overflow is reported ahead of a zero run; it also guards the division
  // below.
  if (run == 0) return Fail(CostError{OrderField::RunFrom, CostProblem::ZeroRun});
  row.pricePerCopy = row.orderCost.ToDouble() / static_cast<double>(run);
  return row;
}

}  // namespace cost::reference
