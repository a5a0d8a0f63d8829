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
// Money::ToDouble divides once for amounts a double holds exactly.
constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;

// std::nearbyint in the default rounding mode (halves to even), without the
// library call: adding and taking away 2^52 leaves no fraction to keep.
double RoundedHalfEven(double value) {
  constexpr double kNoFraction = 0x1p52;
  if (!(std::fabs(value) < kNoFraction)) return value;
  return value >= 0.0 ? (value + kNoFraction) - kNoFraction : (value - kNoFraction) + kNoFraction;
}

// RoundToKopecks on a Money amount, in kopecks.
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
      areaPerSheet_((factors.rollWidthMm / 1000.0) * kCutOffLength),
      hasAllowance_(PaperAllowance(0, order.rolls).has_value()) {
  if (hasAllowance_) {
    for (std::size_t slot = 0; slot < allowanceBySlot_.size(); ++slot) {
      const auto sheets = static_cast<std::int32_t>(slot + 1) * kSheetsPerSlot;
      allowanceBySlot_[slot] = PaperAllowance(sheets, order.rolls).value_or(0.0);
    }
    lastBandAllowance_ = PaperAllowance(kMaxAllowanceSheets, order.rolls).value_or(0.0);
  }
}

void OrderCoster::EnterRunBand(std::int32_t run) {
  if (const auto band = FindRunBand(run)) {
    bandLow_ = *band == 0 ? kInt32Min : RunBandUpperBound(*band - 1) + 1;
    bandHigh_ = RunBandUpperBound(*band);
  } else {
    bandLow_ = kLargestPricedRun + 1;
    bandHigh_ = kInt32Max;
  }
  // Within one band every lookup writes the same amounts; a miss writes none.
  if (line_ != nullptr) LookupPrintPrice(entry_, order_.formatText, order_.pagesText, run);
  makeReadyRaw_ = entry_.makeReadyCost().raw();
  rateRoubles_ = entry_.ratePerThousand().raw() / kRawPerRouble;
}

bool OrderCoster::CostInto(std::int32_t run, CostRow& row) {
  const double sheetsReal = RoundedHalfEven(order_.pageCoefficient * static_cast<double>(run));
  if (!(sheetsReal >= static_cast<double>(kInt32Min) && sheetsReal <= static_cast<double>(kInt32Max))) {
    return false;
  }
  const auto sheets = static_cast<std::int32_t>(sheetsReal);

  if (run < bandLow_ || run > bandHigh_) EnterRunBand(run);
  // makeReadyCost + rate × run / 1000, exact in 1/10000 rouble. The price
  // list's rates are whole roubles of at most a few thousand, so rate × run
  // is a whole number below 2^43, rate × run / 1000 as a double lies far
  // within 0.00005 of its exact value, and Money::FromDouble gives that value
  // back: ComputeCostRow's conversions change nothing.
  const std::int64_t printingKopecks = KopecksOf(makeReadyRaw_ + rateRoubles_ * std::int64_t{run} * 10);

  std::int64_t paperKopecks = 0;
  if (hasAllowance_ && sheets <= kMaxAllowanceSheets) {
    const double allowance = sheets <= 0               ? allowanceBySlot_[0]
                             : sheets <= kSlottedSheets ? allowanceBySlot_[static_cast<std::size_t>(sheets - 1) /
                                                                           kSheetsPerSlot]
                                                        : lastBandAllowance_;
    const double paperWeightKg = ((areaPerSheet_ * static_cast<double>(sheets)) / 1000.0) * factors_.densityGsm;
    if (!TryRoundedScaled15((paperWeightKg * allowance) * factors_.pricePerKg, 2, paperKopecks) ||
        paperKopecks > kInt64Max / kRawPerKopeck || paperKopecks < kInt64Min / kRawPerKopeck) {
      return false;
    }
  }

  row.run = run;
  row.printingCost = Money::FromRaw(printingKopecks * kRawPerKopeck);
  row.paperCost = Money::FromRaw(paperKopecks * kRawPerKopeck);
  // Money::Add's test, without the call.
  const std::int64_t printingRaw = row.printingCost.raw();
  const std::int64_t paperRaw = row.paperCost.raw();
  if (run == 0 || (printingRaw > 0 ? paperRaw > kInt64Max - printingRaw : paperRaw < kInt64Min - printingRaw)) {
    return false;
  }
  const std::int64_t orderRaw = printingRaw + paperRaw;
  row.orderCost = Money::FromRaw(orderRaw);
  const double orderCost = orderRaw >= -kExactInDouble && orderRaw <= kExactInDouble
                               ? static_cast<double>(orderRaw) / static_cast<double>(Money::kScale)
                               : row.orderCost.ToDouble();
  row.pricePerCopy = orderCost / static_cast<double>(run);
  return true;
}

Result<CostRow, CostError> OrderCoster::Cost(std::int32_t run) {
  CostRow row;
  if (CostInto(run, row)) return row;
  // Whatever stops a row, ComputeCostRow says how, as the same row would.
  return ComputeCostRow(order_, factors_, run, entry_);
}

std::int64_t OrderCoster::CostRows(const RunSequence& runs, std::int64_t first, std::int64_t count, CostRow* rows) {
  for (std::int64_t i = 0; i < count; ++i) {
    if (!CostInto(runs[first + i], rows[i])) {
      const auto row = Cost(runs[first + i]);
      if (!row) return i;
      rows[i] = *row;
    }
  }
  return count;
}

}  // namespace cost
