#include "cost/OrderCoster.h"

#include <cmath>
#include <limits>

#include "cost/Decimal.h"
#include "cost/PaperAllowance.h"

namespace cost {
namespace {

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

constexpr std::int64_t kRawPerRouble = Money::kScale;
constexpr std::int64_t kRawPerKopeck = Money::kScale / 100;
// A rate is per 1000 copies: a whole rouble of it is this much a copy, exactly.
constexpr std::int64_t kRawPerRateRoublePerCopy = Money::kScale / 1000;
static_assert(Money::kScale % 1000 == 0);
// Money::ToDouble divides once for amounts a double holds exactly.
constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;

// The printing of any run, makeReadyCost + rate × run / 1000 with the list's
// largest amounts, fits Money: it cannot fail, and the error it would give
// (RunFrom, AmountOverflow) never comes.
static_assert(std::int64_t{kLargestMakeReadyCost} * kRawPerRouble +
                  std::int64_t{kLargestRatePerThousand} * -std::int64_t{kInt32Min} * kRawPerRateRoublePerCopy <
              kInt64Max);

// Ceilings far above any paper a newspaper press takes. Within all three the
// paper amount of any run fits Money (below), so an amount that does not fit
// has a factor above its ceiling: the one to name.
constexpr double kMostRollWidthMm = 10000.0;
constexpr double kMostDensityGsm = 1000.0;
constexpr double kMostPricePerKg = 10000.0;
static_assert((kMostRollWidthMm / 1000.0) * kCutOffLength * static_cast<double>(kInt32Max) / 1000.0 *
                  kMostDensityGsm * kLargestAllowance * kMostPricePerKg <
              static_cast<double>(kInt64Max / Money::kScale));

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

// An amount in 1/10000 rouble rounded to whole kopecks, an exact half going
// away from zero.
std::int64_t KopecksOf(std::int64_t raw) {
  const std::int64_t rest = raw % kRawPerKopeck;
  return raw / kRawPerKopeck + (rest >= kRawPerKopeck / 2 ? 1 : 0) - (rest <= -kRawPerKopeck / 2 ? 1 : 0);
}

}  // namespace

OrderCoster::OrderCoster(const OrderSpec& order, const PaperFactors& factors, PriceListEntry& entry)
    : order_(order),
      factors_(factors),
      entry_(entry),
      line_(FindPriceLine(order.formatText, order.pagesText)),
      areaPerSheet_((factors.rollWidthMm / 1000.0) * kCutOffLength) {}

void OrderCoster::EnterRunBand(std::int32_t run) {
  if (const auto band = FindRunBand(run)) {
    runsLow_ = *band == 0 ? kInt32Min : RunBandUpperBound(*band - 1) + 1;
    runsHigh_ = RunBandUpperBound(*band);
  } else {
    runsLow_ = kLargestPricedRun + 1;
    runsHigh_ = kInt32Max;
  }
  // Within one band every lookup writes the same amounts; a miss writes none.
  if (line_ != nullptr) LookupPrintPrice(entry_, order_.formatText, order_.pagesText, run);
  makeReadyRaw_ = entry_.makeReadyCost().raw();
  // An entry holds whole roubles: LookupPrintPrice writes nothing else.
  rateRoubles_ = entry_.ratePerThousand().raw() / kRawPerRouble;
}

void OrderCoster::EnterAllowanceBand(std::int32_t sheets) {
  // The bands ascend, so the first that holds the sheets is the one
  // PaperAllowance finds, and every count of it has the same factor.
  sheetsLow_ = kInt32Min;
  for (std::size_t band = 0; band < AllowanceBandCount(); ++band) {
    sheetsHigh_ = AllowanceBandMaxSheets(band);
    if (sheets <= sheetsHigh_) {
      const auto allowance = PaperAllowance(sheetsHigh_, order_.rolls);
      hasAllowance_ = allowance.has_value();
      allowance_ = allowance.value_or(0.0);
      return;
    }
    sheetsLow_ = sheetsHigh_ + 1;
  }
  sheetsHigh_ = kInt32Max;
  hasAllowance_ = false;  // beyond the table
}

// In this order: sheets, the price lookup, printing cost, allowance, paper
// weight, paper cost, order cost, price per copy; the first that fails gives
// the error.
inline bool OrderCoster::CostInto(std::int32_t run, CostRow& row, CostError& error) {
  std::int32_t sheets = 0;
  if (!TrySheetsForRun(order_.pageCoefficient, run, sheets)) {
    error = {OrderField::PageCoefficient, CostProblem::SheetsOverflow};
    return false;
  }

  // Both bands first: no figure of the row is held across their calls.
  if (run < runsLow_ || run > runsHigh_) EnterRunBand(run);
  if (sheets < sheetsLow_ || sheets > sheetsHigh_) EnterAllowanceBand(sheets);

  const std::int64_t printingKopecks =
      KopecksOf(makeReadyRaw_ + rateRoubles_ * std::int64_t{run} * kRawPerRateRoublePerCopy);
  std::int64_t paperKopecks = 0;
  if (hasAllowance_) {
    const double paperWeightKg = ((areaPerSheet_ * static_cast<double>(sheets)) / 1000.0) * factors_.densityGsm;
    // Whole kopecks that Money holds.
    if (!TryRoundedScaled15((paperWeightKg * allowance_) * factors_.pricePerKg, 2, paperKopecks) ||
        paperKopecks > kInt64Max / kRawPerKopeck || paperKopecks < kInt64Min / kRawPerKopeck) {
      error = {PaperFactorToBlame(factors_), CostProblem::AmountOverflow};
      return false;
    }
  }

  const std::int64_t printingRaw = printingKopecks * kRawPerKopeck;
  const std::int64_t paperRaw = paperKopecks * kRawPerKopeck;
  row.run = run;
  row.printingCost = Money::FromRaw(printingRaw);
  row.paperCost = Money::FromRaw(paperRaw);
  // The printing of a priced run is far from the limit of Money: an order
  // cost beyond it comes of the paper, and names the paper's factor.
  const bool overflows = printingRaw > 0 ? paperRaw > kInt64Max - printingRaw : paperRaw < kInt64Min - printingRaw;
  if (overflows || run == 0) {
    error = overflows ? CostError{PaperFactorToBlame(factors_), CostProblem::AmountOverflow}
                      : CostError{OrderField::RunFrom, CostProblem::ZeroRun};
    return false;
  }
  const std::int64_t orderRaw = printingRaw + paperRaw;
  row.orderCost = Money::FromRaw(orderRaw);
  // Money::ToDouble, without the call where it divides once.
  const double orderCost = orderRaw >= -kExactInDouble && orderRaw <= kExactInDouble
                               ? static_cast<double>(orderRaw) / static_cast<double>(Money::kScale)
                               : row.orderCost.ToDouble();
  row.pricePerCopy = orderCost / static_cast<double>(run);
  return true;
}

Result<CostRow, CostError> OrderCoster::Cost(std::int32_t run) {
  CostRow row;
  CostError error{};
  if (!CostInto(run, row, error)) return Fail(error);
  return row;
}

OrderCoster::CostedRows OrderCoster::CostRows(const RunSequence& runs, std::int64_t first, std::int64_t count,
                                              CostRow* rows) {
  CostError error{};
  for (std::int64_t i = 0; i < count; ++i) {
    if (!CostInto(runs[first + i], rows[i], error)) return {i, error};
  }
  return {count, std::nullopt};
}

}  // namespace cost
