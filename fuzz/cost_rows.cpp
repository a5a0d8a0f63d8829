// The rows of an order costed by OrderCoster and by the step-by-step
// reference of the tests (cost/OrderCoster.h, cost/tests/ReferenceCost.h).
//
// Input: format, page count, rolls, page coefficient, the three paper
// factors, the first run, the step, the number of rows and a lookup that
// fills the price entry beforehand. Both must give the same rows, bit for
// bit, the same errors and the same price entry after each row; each row's
// figures must be, by digit arithmetic of our own, the printing cost by the
// price list and the paper cost of the formula rounded on its 15 digits, both
// rounded half away from zero, and their sum.

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cost/CostModel.h"
#include "cost/Imposition.h"
#include "cost/NumberText.h"
#include "cost/OrderCoster.h"
#include "cost/PaperAllowance.h"
#include "cost/tests/ReferenceCost.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/NumberOracle.h"

namespace {

using fuzz::Int128;

const std::string kFormats[] = {std::string(cost::kFormatA3), std::string(cost::kFormatA2), "A3"};

// Every page-count text of both lists, and one of neither.
std::vector<std::string> AllPageCounts() {
  std::vector<std::string> pages;
  for (const std::string& format : kFormats) {
    for (std::string_view p : cost::PageCountLists(format)) pages.emplace_back(p);
  }
  pages.emplace_back("36");
  return pages;
}

// A factor as the program meets it (a few decimals), or any finite double.
double Factor(fuzz::InputReader& in) {
  const std::uint8_t kind = in.Byte();
  const auto bits = in.Integer<std::uint64_t>();
  if (kind & 0x80) {
    const double value = std::bit_cast<double>(bits);
    return std::isfinite(value) ? value : 1.0;
  }
  return static_cast<double>(bits % 100000000) / 1000.0;
}

// Rounded half away from zero to whole kopecks, in 1/10000 rouble.
Int128 KopecksHalfAway(const fuzz::NumberParts& parts) {
  return *fuzz::RoundedScaled(parts, 2, fuzz::Tie::AwayFromZero) * 100;
}

void CheckFigures(const cost::OrderSpec& orderSpec, const cost::PaperFactors& paper, const cost::CostRow& row,
                  const cost::PriceListEntry& entry, const std::string& what) {
  // makeReadyCost + rate × run / 1000, exact, rounded to kopecks.
  const Int128 printing = Int128{entry.makeReadyCost().raw()} +
                          Int128{entry.ratePerThousand().raw()} * row.run / 1000;
  FUZZ_CHECK(row.printingCost.raw() == KopecksHalfAway(fuzz::PartsOfScaled(printing, 4)),
             what + ": printing cost " + std::to_string(row.printingCost.raw()));
  const double sheets = std::nearbyint(orderSpec.pageCoefficient * row.run);
  const auto allowance = cost::PaperAllowance(static_cast<std::int32_t>(sheets), orderSpec.rolls);
  Int128 paperRaw = 0;
  if (allowance) {
    const double weight =
        (((paper.rollWidthMm / 1000.0) * cost::kCutOffLength) * sheets / 1000.0) * paper.densityGsm;
    paperRaw = KopecksHalfAway(fuzz::PartsOfDouble15((weight * *allowance) * paper.pricePerKg));
  }
  FUZZ_CHECK(row.paperCost.raw() == paperRaw, what + ": paper cost " + std::to_string(row.paperCost.raw()));
  FUZZ_CHECK(row.orderCost.raw() == row.printingCost.raw() + row.paperCost.raw(), what + ": order cost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> pages = AllPageCounts();
  fuzz::InputReader in(data, size);
  cost::OrderSpec orderSpec;
  orderSpec.formatText = kFormats[in.Byte() % 3];
  orderSpec.pagesText = pages[in.Byte() % pages.size()];
  const std::uint8_t layout = in.Byte();
  const auto imposition = cost::LookupImposition(orderSpec.formatText, orderSpec.pagesText);
  if (imposition && (layout & 0x80) == 0) {
    orderSpec.rolls = *cost::ReadWholeNumber(imposition->rolls);
    orderSpec.pageCoefficient = *cost::ReadReal(imposition->pageCoefficient);
  } else {
    orderSpec.rolls = layout % 6;
    orderSpec.pageCoefficient = static_cast<double>(in.Byte() % 20) / 2.0;
  }
  cost::PaperFactors paper;
  paper.rollWidthMm = Factor(in);
  paper.densityGsm = Factor(in);
  paper.pricePerKg = Factor(in);
  const auto first = in.Integer<std::int32_t>();
  const auto step = static_cast<std::int32_t>(in.Integer<std::int32_t>() >> (in.Byte() % 32));
  const int count = 1 + in.Byte() % 64;

  cost::PriceListEntry plainEntry;
  cost::LookupPrintPrice(plainEntry, kFormats[in.Byte() % 2], pages[in.Byte() % pages.size()],
                         in.Integer<std::int32_t>());
  cost::PriceListEntry fastEntry = plainEntry;
  cost::OrderCoster coster(orderSpec, paper, fastEntry);

  std::int64_t run = first;
  for (int i = 0; i < count && run >= INT32_MIN && run <= INT32_MAX; ++i, run += step) {
    const auto r = static_cast<std::int32_t>(run);
    const std::string what = orderSpec.formatText + " " + orderSpec.pagesText + " run " + std::to_string(r);
    const auto plain = cost::reference::CostRowOf(orderSpec, paper, r, plainEntry);
    const auto fast = coster.Cost(r);
    FUZZ_CHECK(plain.has_value() == fast.has_value(), what + ": one way failed");
    FUZZ_CHECK(plainEntry.makeReadyCost() == fastEntry.makeReadyCost() &&
                   plainEntry.ratePerThousand() == fastEntry.ratePerThousand(),
               what + ": the price entries differ");
    if (!plain) {
      FUZZ_CHECK(plain.error() == fast.error(), what + ": the errors differ");
      break;  // the command stops here
    }
    FUZZ_CHECK(plain->run == fast->run && plain->printingCost == fast->printingCost &&
                   plain->paperCost == fast->paperCost && plain->orderCost == fast->orderCost &&
                   std::bit_cast<std::uint64_t>(plain->pricePerCopy) ==
                       std::bit_cast<std::uint64_t>(fast->pricePerCopy),
               what + ": the rows differ");
    CheckFigures(orderSpec, paper, *fast, fastEntry, what);
  }
  return 0;
}
