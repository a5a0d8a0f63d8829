#include "cost/OrderCoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cost/Imposition.h"
#include "cost/NumberText.h"
#include "cost/PaperAllowance.h"
#include "cost/tests/ReferenceCost.h"
#include "testsupport/CaseName.h"

namespace cost {
namespace {

OrderSpec Order(std::string_view format, std::string_view pages) {
  OrderSpec order;
  order.formatText = std::string(format);
  order.pagesText = std::string(pages);
  order.rolls = 1;
  order.pageCoefficient = 1.0;
  return order;
}

constexpr PaperFactors kDefaultPaper{840.0, 45.5, 26.7};

// What the reference and the coster can differ in: the row, the error, and
// what the program's price entry holds afterwards.
void ExpectSameRow(const Result<CostRow, CostError>& plain, const PriceListEntry& plainEntry,
                   const Result<CostRow, CostError>& fast, const PriceListEntry& fastEntry, const std::string& what) {
  ASSERT_EQ(plain.has_value(), fast.has_value()) << what;
  if (plain) {
    EXPECT_EQ(plain->run, fast->run) << what;
    EXPECT_EQ(plain->printingCost.raw(), fast->printingCost.raw()) << what;
    EXPECT_EQ(plain->paperCost.raw(), fast->paperCost.raw()) << what;
    EXPECT_EQ(plain->orderCost.raw(), fast->orderCost.raw()) << what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(plain->pricePerCopy), std::bit_cast<std::uint64_t>(fast->pricePerCopy))
        << what << ": " << plain->pricePerCopy << " against " << fast->pricePerCopy;
  } else {
    EXPECT_EQ(plain.error(), fast.error()) << what;
  }
  EXPECT_EQ(plainEntry.makeReadyCost(), fastEntry.makeReadyCost()) << what;
  EXPECT_EQ(plainEntry.ratePerThousand(), fastEntry.ratePerThousand()) << what;
}

// Random orders of every format and page count, costed by the coster and by
// the reference from the same price entry. Half of the orders have their price or density nudged
// so that the first row's paper cost lies within a few units in the last
// place of a kopeck half, where the rounding rules part.
TEST(OrderCoster, AgreesWithTheReferenceOnRandomOrders) {
  std::mt19937_64 random(20261222);
  const auto uniform = [&random](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const std::string formats[] = {std::string(kFormatA3), std::string(kFormatA2), "A3"};
  constexpr double kRollWidths[] = {700.0, 800.0, 840.0};
  int nearHalves = 0;
  for (int order = 0; order < 3000; ++order) {
    const std::string& format = formats[uniform(0, 9) == 0 ? 2 : uniform(0, 1)];
    const auto lists = PageCountLists(formats[uniform(0, 1)]);
    OrderSpec orderSpec =
        Order(format, uniform(0, 19) == 0 ? std::string_view("36") : lists[uniform(0, lists.size() - 1)]);
    const auto imposition = LookupImposition(orderSpec.formatText, orderSpec.pagesText);
    if (imposition && uniform(0, 4) != 0) {
      orderSpec.rolls = *ReadWholeNumber(imposition->rolls);
      orderSpec.pageCoefficient = *ReadReal(imposition->pageCoefficient);
    } else {
      orderSpec.rolls = static_cast<std::int32_t>(uniform(0, 5));
      orderSpec.pageCoefficient = static_cast<double>(uniform(1, 16)) / 2.0;
    }
    PaperFactors paper{kRollWidths[uniform(0, 2)], static_cast<double>(uniform(200, 1500)) / 10.0,
                       static_cast<double>(uniform(0, 20000)) / 100.0};

    const std::int32_t first = static_cast<std::int32_t>(uniform(0, 3) == 0 ? uniform(-5, 6000) : uniform(1, 40000000));
    const std::int64_t stepSize = std::vector<std::int64_t>{1, 7, 1000, 4999, 250000, 3000000}[uniform(0, 5)];
    const std::int32_t step = static_cast<std::int32_t>(uniform(0, 1) == 0 ? stepSize : -stepSize);

    if (uniform(0, 1) == 0) {
      PriceListEntry scratch;
      const auto row = reference::CostRowOf(orderSpec, paper, first, scratch);
      const auto sheets = SheetsForRun(orderSpec.pageCoefficient, first);
      const auto allowance = sheets ? PaperAllowance(*sheets, orderSpec.rolls) : std::nullopt;
      if (row && allowance && paper.pricePerKg > 0.0) {
        const double weight = (((paper.rollWidthMm / 1000.0) * kCutOffLength) * *sheets / 1000.0) * paper.densityGsm;
        const double amount = (weight * *allowance) * paper.pricePerKg;
        const double half = (std::floor(amount * 100.0) + 0.5) / 100.0;
        double& nudged = uniform(0, 1) == 0 ? paper.pricePerKg : paper.densityGsm;
        nudged *= half / amount;
        for (std::int64_t ulps = uniform(-3, 3); ulps != 0; ulps += ulps > 0 ? -1 : 1) {
          nudged = std::nextafter(nudged, ulps > 0 ? 1e300 : -1e300);
        }
        ++nearHalves;
      }
    }

    PriceListEntry plainEntry;
    LookupPrintPrice(plainEntry, formats[uniform(0, 1)], lists[uniform(0, lists.size() - 1)],
                     static_cast<std::int32_t>(uniform(1, 40000000)));
    PriceListEntry fastEntry = plainEntry;
    OrderCoster coster(orderSpec, paper, fastEntry);
    std::int64_t run = first;
    for (int i = 0; i < 60 && run >= std::numeric_limits<std::int32_t>::min() &&
                    run <= std::numeric_limits<std::int32_t>::max();
         ++i, run += step) {
      const auto r = static_cast<std::int32_t>(run);
      const auto plain = reference::CostRowOf(orderSpec, paper, r, plainEntry);
      const auto fast = coster.Cost(r);
      ExpectSameRow(plain, plainEntry, fast, fastEntry,
                    "order " + std::to_string(order) + " " + orderSpec.formatText + " " + orderSpec.pagesText +
                        " run " + std::to_string(r));
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(nearHalves, 1000);
}

// Every sheet count up to 400 002 and around the table's end, for every roll
// count, upwards and downwards: the allowance the coster keeps for a band is
// the one the table's scan finds for each count. The price is high so that a
// factor a thousandth off shows in the kopecks.
TEST(OrderCoster, FindsTheAllowanceOfEverySheetCount) {
  OrderSpec orderSpec = Order(kFormatA3, "8");
  const PaperFactors paper{840.0, 45.5, 1e6};
  std::vector<std::int32_t> runs;
  for (std::int32_t sheets = -2; sheets <= 400002; ++sheets) runs.push_back(sheets);
  for (std::int32_t sheets : {1000000, 39999999, 400000000, 400000001, std::numeric_limits<std::int32_t>::max(),
                              std::numeric_limits<std::int32_t>::min()}) {
    runs.push_back(sheets);
  }
  for (std::int32_t rolls = 0; rolls <= 5; ++rolls) {
    orderSpec.rolls = rolls;
    for (const bool downwards : {false, true}) {
      if (downwards) std::reverse(runs.begin(), runs.end());
      PriceListEntry plainEntry;
      PriceListEntry fastEntry;
      OrderCoster coster(orderSpec, paper, fastEntry);
      for (const std::int32_t run : runs) {
        const auto plain = reference::CostRowOf(orderSpec, paper, run, plainEntry);
        const auto fast = coster.Cost(run);
        ASSERT_EQ(plain.has_value(), fast.has_value()) << rolls << " rolls, " << run << " sheets";
        if (plain) {
          ASSERT_EQ(plain->paperCost, fast->paperCost) << rolls << " rolls, " << run << " sheets";
        }
      }
    }
  }
}

TEST(OrderCoster, CostsTheDefaultOrderLikeTheSheet) {
  OrderSpec orderSpec = Order(kFormatA3, "8");
  PriceListEntry entry;
  OrderCoster coster(orderSpec, kDefaultPaper, entry);
  const auto first = coster.Cost(10000);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->printingCost, Money::FromRaw(144700000));
  EXPECT_EQ(first->paperCost, Money::FromRaw(70485200));
  EXPECT_EQ(first->orderCost, Money::FromRaw(215185200));
  EXPECT_DOUBLE_EQ(first->pricePerCopy, 2.151852);
  const auto last = coster.Cost(20000);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->orderCost, Money::FromRaw(307738400));
}

// The entry as the last costed row leaves it: the lookups of every row, in
// order, with misses and runs above the bands changing what they change.
TEST(OrderCoster, LeavesThePriceEntryAsTheRowsLookupsWould) {
  PriceListEntry entry;
  LookupPrintPrice(entry, kFormatA3, "8", 5000);  // 11520 and 300
  const OrderSpec above = Order(kFormatA3, "32");
  {
    OrderCoster coster(above, kDefaultPaper, entry);
    ASSERT_TRUE(coster.Cost(40000001).has_value());
    EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(25680));
    EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(300));
    // The top of the last band, just below, is priced by that band again.
    ASSERT_TRUE(coster.Cost(40000000).has_value());
    EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(1150));
  }

  const OrderSpec a2 = Order(kFormatA2, "8");  // the line of А3 "16"
  {
    OrderCoster coster(a2, kDefaultPaper, entry);
    for (std::int32_t run : {199999, 200000, 200001, 200002, 40000000}) ASSERT_TRUE(coster.Cost(run).has_value());
    EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(560));
    ASSERT_TRUE(coster.Cost(200000).has_value());
    EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(565));
  }
  EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(13440));

  // A miss prices with what is there and changes nothing.
  LookupPrintPrice(entry, kFormatA3, "8", 150000);  // 11520 and 285
  const OrderSpec latin = Order("A3", "8");
  OrderCoster coster(latin, kDefaultPaper, entry);
  const auto row = coster.Cost(10001);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->printingCost, Money::FromRaw(143702900));  // 14370.285 rounds up
  EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(11520));
  EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(285));
}

TEST(OrderCoster, ErrorsComeWhereTheRowStops) {
  OrderSpec orderSpec = Order(kFormatA3, "8");
  PriceListEntry entry;
  {
    // Too many sheets: the row stops before its lookup.
    orderSpec.pageCoefficient = 8.0;
    OrderCoster coster(orderSpec, kDefaultPaper, entry);
    EXPECT_EQ(coster.Cost(300000000).error(), (CostError{OrderField::PageCoefficient, CostProblem::SheetsOverflow}));
    EXPECT_EQ(entry.makeReadyCost(), Money());
    EXPECT_EQ(entry.ratePerThousand(), Money());
  }
  orderSpec.pageCoefficient = 1.0;
  {
    // A run of 0 has no price per copy, but its lookup has been made.
    OrderCoster coster(orderSpec, kDefaultPaper, entry);
    EXPECT_EQ(coster.Cost(0).error(), (CostError{OrderField::RunFrom, CostProblem::ZeroRun}));
    EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(11520));
    EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(300));
  }
  const PaperFactors huge{840.0, 45.5, 1e300};
  OrderCoster coster(orderSpec, huge, entry);
  EXPECT_EQ(coster.Cost(10000).error(), (CostError{OrderField::PricePerKg, CostProblem::AmountOverflow}));
  // About 9.0e16 and 9.5e16 kopecks, on either side of the largest Money.
  for (const double price : {3.4e12, 3.6e12}) {
    const PaperFactors large{840.0, 45.5, price};
    OrderCoster fast(orderSpec, large, entry);
    const auto plain = reference::CostRowOf(orderSpec, large, 10000, entry);
    const auto row = fast.Cost(10000);
    ASSERT_EQ(row.has_value(), plain.has_value()) << price;
    if (plain) {
      EXPECT_EQ(row->paperCost, plain->paperCost);
    } else {
      EXPECT_EQ(row.error(), plain.error());
    }
  }
}

// A coster carried from run to run across a run band's bound prices each run
// by its own band, as a coster made for that run alone does. The printing
// costs are literals (make-ready + rate × run / 1000, in kopecks); the rows
// go up across the bound and then down again.
struct BandBoundCase {
  const char* pages;
  std::int32_t bound;
  std::int64_t printingKopecks[4];  // at bound - 1, bound, bound + 1, bound + 2
};

constexpr BandBoundCase kBandBounds[] = {
    {"8", 5000, {1301970, 1302000, 1299530, 1299559}},  // 300, then 295: run 5001 is 12 995,30
    {"8", 30000, {2036971, 2037000, 2022029, 2022058}},
    {"8", 50000, {2601971, 2602000, 2592029, 2592058}},
    {"8", 100000, {4031971, 4032000, 4002029, 4002057}},
    {"16", 200000, {12643944, 12644000, 12544056, 12544112}},  // 565, then 560
};

class CarriedAcrossABandBound : public ::testing::TestWithParam<BandBoundCase> {};

TEST_P(CarriedAcrossABandBound, PricesEachRunAsAFreshCoster) {
  const BandBoundCase& c = GetParam();
  const OrderSpec orderSpec = Order(kFormatA3, c.pages);
  for (const bool downwards : {false, true}) {
    PriceListEntry carriedEntry;
    OrderCoster carried(orderSpec, kDefaultPaper, carriedEntry);
    for (int n = 0; n < 4; ++n) {
      const int i = downwards ? 3 - n : n;
      const std::int32_t run = c.bound - 1 + i;
      PriceListEntry freshEntry;
      const auto fresh = OrderCoster(orderSpec, kDefaultPaper, freshEntry).Cost(run);
      const auto row = carried.Cost(run);
      const std::string what = "run " + std::to_string(run) + (downwards ? " downwards" : " upwards");
      ASSERT_TRUE(row.has_value()) << what;
      EXPECT_EQ(row->printingCost, Money::FromRaw(c.printingKopecks[i] * 100)) << what;
      ExpectSameRow(fresh, freshEntry, row, carriedEntry, what);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RunBands, CarriedAcrossABandBound, ::testing::ValuesIn(kBandBounds),
                         [](const auto& info) { return "Run" + std::to_string(info.param.bound); });

// A batch stops at the first row that fails and says why: the command
// reports that row without costing it again.
TEST(OrderCoster, ABatchStopsAtTheFailingRowWithItsError) {
  const OrderSpec order = Order(kFormatA3, "8");
  PriceListEntry entry;
  OrderCoster coster(order, kDefaultPaper, entry);
  const auto runs = RunSequence::Create(-2, 1, 1);  // -2, -1, 0, 1: no price per copy for 0
  ASSERT_TRUE(runs.has_value());
  CostRow rows[4];
  const auto stopped = coster.CostRows(*runs, 0, 4, rows);
  EXPECT_EQ(stopped.count, 2);
  ASSERT_TRUE(stopped.error.has_value());
  EXPECT_EQ(*stopped.error, (CostError{OrderField::RunFrom, CostProblem::ZeroRun}));
  EXPECT_EQ(rows[1].run, -1);
  const auto rest = coster.CostRows(*runs, 3, 1, rows);
  EXPECT_EQ(rest.count, 1);
  EXPECT_FALSE(rest.error.has_value());
  EXPECT_EQ(rows[0].run, 1);
}

}  // namespace
}  // namespace cost
