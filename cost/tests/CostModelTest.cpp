/*
 * Checks the cost model from the sequence of runs, through the sheet count, to a finished cost
 * row. Most row tests start from DefaultOrder, change a few fields, turn the texts into numbers
 * with ReadPricePerKg and ReadPaperFactors, and pass both to ComputeCostRow. That call also takes
 * a PriceListEntry, which keeps its last matched price between calls, so each test makes its own.
 * Expected amounts are written in kopecks and turned into Money by the reference helpers, so they
 * are compared exactly; only the price per copy is compared as a double.
 */
#include "cost/CostModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "cost/Imposition.h"
#include "cost/tests/ReferenceCost.h"
#include "cost/tests/ReferenceMoney.h"
#include "testsupport/CaseName.h"

namespace cost {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Reads the sequence through size() and operator[], so a wrong count and a wrong element both show
// up in the comparison. It stores every run, which suits short sequences only.
std::vector<std::int32_t> Runs(const RunSequence& sequence) {
  std::vector<std::int32_t> runs;
  for (std::int64_t i = 0; i < sequence.size(); ++i) runs.push_back(sequence[i]);
  return runs;
}

struct SequenceCase {
  std::int32_t from;
  std::int32_t to;
  std::int32_t step;
  // The exact runs expected, in order; empty when the step leads away from the end or the sequence
  // otherwise has no run.
  std::vector<std::int32_t> runs;
};

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, CounterEndsTheSequence) {
  const auto sequence = RunSequence::Create(GetParam().from, GetParam().to, GetParam().step);
  ASSERT_TRUE(sequence.has_value());
  EXPECT_EQ(Runs(*sequence), GetParam().runs);
}

// The end is a limit, not necessarily a run: 1000 to 2500 by 1000 stops at 2000, because 3000 is
// past it. Equal ends give one run whatever the sign of the step. From kMax - 10 by 7 the third
// run would be kMax + 4, which 32 bits cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sequences,
    ::testing::Values(
        SequenceCase{10000, 20000, 1000, {10000, 11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000}},
        SequenceCase{1000, 2500, 1000, {1000, 2000}}, SequenceCase{5000, 5000, 7, {5000}},
        SequenceCase{5000, 5000, -7, {5000}}, SequenceCase{20000, 10000, 1000, {}},
        SequenceCase{20000, 17000, -1000, {20000, 19000, 18000, 17000}}, SequenceCase{10000, 9500, 1000, {}},
        SequenceCase{kMax - 2, kMax, 1, {kMax - 2, kMax - 1, kMax}},
        // The run after the last one would leave the range; it is never formed.
        SequenceCase{kMax - 10, kMax, 7, {kMax - 10, kMax - 3}}, SequenceCase{kMin, kMin + 1, 1, {kMin, kMin + 1}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so numbers that
      // may carry a minus sign go through CaseName. All three inputs take part because the names
      // must be unique.
      return "From" + testsupport::CaseName(info.param.from) + "To" + testsupport::CaseName(info.param.to) + "Step" +
             testsupport::CaseName(info.param.step);
    });

TEST(Sequences, DescendingElevenRows) {
  const auto sequence = RunSequence::Create(20000, 10000, -1000);
  ASSERT_TRUE(sequence.has_value());
  // Both ends count: 10000 / 1000 steps plus the first run make 11, so the last index is 10.
  EXPECT_EQ(sequence->size(), 11);
  EXPECT_EQ((*sequence)[10], 10000);
}

TEST(Sequences, ErrorsNameTheirCause) {
  EXPECT_EQ(RunSequence::Create(1000, 2000, 0).error(), (CostError{OrderField::RunStep, CostProblem::StepZero}));
  // A zero step is refused even when both ends are equal and no step would be taken.
  EXPECT_EQ(RunSequence::Create(5, 5, 0).error(), (CostError{OrderField::RunStep, CostProblem::StepZero}));
  // The distance, 2^32 - 1, does not fit a signed 32-bit integer, and the end of the range is
  // blamed for it.
  EXPECT_EQ(RunSequence::Create(kMin, kMax, 1).error(),
            (CostError{OrderField::RunTo, CostProblem::DifferenceOverflow}));
  // Two faults at once: the distance is 2^31 + 9 and the step is zero. The expected error fixes
  // the precedence, distance before step.
  EXPECT_EQ(RunSequence::Create(-10, kMax, 0).error(),
            (CostError{OrderField::RunTo, CostProblem::DifferenceOverflow}));
  EXPECT_EQ(RunSequence::Create(kMax - 5, kMax, 4).value().size(), 2);
  EXPECT_EQ(RunSequence::Create(1, -1, 2).value().size(), 0);
  // The runs are 0 and 1073741824; the next, 2147483648, would be one above kMax.
  EXPECT_EQ(RunSequence::Create(0, 2147483646, 1073741824).value().size(), 2);
  // The distance is exactly kMax, the largest that fits, so this succeeds; stepping down from -2
  // then never leads to the higher end, hence no runs.
  EXPECT_EQ(RunSequence::Create(-2, kMax - 2, -1).value().size(), 0);
}

// The products are exact halves: 1501.5 goes up to 1502, 2502.5 down to 2502 and 3503.5 up to
// 3504. Rounding halves away from zero would fail on the second.
TEST(Sheets, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(*SheetsForRun(1.5, 1001), 1502);
  EXPECT_EQ(*SheetsForRun(2.5, 1001), 2502);
  EXPECT_EQ(*SheetsForRun(3.5, 1001), 3504);
  EXPECT_EQ(*SheetsForRun(1.0, kMin), kMin);
  // 8 × 300000000 is 2400000000, above the 32-bit maximum of 2147483647. The coefficient is
  // blamed, not the run.
  EXPECT_EQ(SheetsForRun(8.0, 300000000).error(), (CostError{OrderField::PageCoefficient, CostProblem::SheetsOverflow}));
  // A NaN has no sheet count and is reported with the same problem as a count that is too large.
  EXPECT_EQ(SheetsForRun(std::numeric_limits<double>::quiet_NaN(), 1).error().problem, CostProblem::SheetsOverflow);
}

// The rounding the reference rows are built on.
TEST(RoundToKopecks, HalvesAwayFromZeroOnTheDigitsShown) {
  using reference::RoundToKopecks;
  // Raw units are ten-thousandths of a rouble, so a kopeck is 100 of them. The final 50 here is an
  // exact half and goes up; the 49 on the next line goes down.
  EXPECT_EQ(RoundToKopecks(Money::FromRaw(143702850)), Money::FromRaw(143702900));
  EXPECT_EQ(RoundToKopecks(Money::FromRaw(143702849)), Money::FromRaw(143702800));
  EXPECT_EQ(RoundToKopecks(Money::FromRaw(-143702850)), Money::FromRaw(-143702900));
  EXPECT_EQ(RoundToKopecks(6971.059746000001), Money::FromRaw(69710600));
  EXPECT_EQ(RoundToKopecks(14370.285), Money::FromRaw(143702900));  // just below .285 in binary
  EXPECT_EQ(RoundToKopecks(-0.005), Money::FromRaw(-100));
  EXPECT_EQ(RoundToKopecks(1e300), std::nullopt);
  EXPECT_EQ(RoundToKopecks(std::numeric_limits<double>::infinity()), std::nullopt);
}

// The common starting order: its format and page texts match a price line, and its paper texts are
// all readable. Tests that change one field rely on the rest staying valid.
OrderSpec DefaultOrder() {
  OrderSpec order;
  order.runFrom = 10000;
  order.runTo = 20000;
  order.runStep = 1000;
  order.formatText = std::string(kFormatA3);
  order.pagesText = "8";
  order.rolls = 1;
  order.pageCoefficient = 1.0;
  order.rollWidthText = "840";
  order.paperKindText = "\xD0\x93\xD0\xB0\xD0\xB7\xD0\xB5\xD1\x82\xD0\xBD\xD0\xB0\xD1\x8F";  // Газетная
  order.densityText = "45,5";
  order.pricePerKgText = "26,7";
  return order;
}

// Both results are dereferenced unchecked, so pass only orders whose width, density and price
// texts can be read.
PaperFactors FactorsOf(const OrderSpec& order) {
  return *ReadPaperFactors(order, *ReadPricePerKg(order.pricePerKgText));
}

struct RowCase {
  std::int32_t run;
  std::int64_t printingKopecks;
  std::int64_t paperKopecks;
  double pricePerCopy;
};

class DefaultOrderRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(DefaultOrderRows, MatchTheCostSheet) {
  const OrderSpec order = DefaultOrder();
  const auto factors = ReadPaperFactors(order, *ReadPricePerKg(order.pricePerKgText));
  ASSERT_TRUE(factors.has_value());
  PriceListEntry entry;
  const auto row = ComputeCostRow(order, *factors, GetParam().run, entry);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->run, GetParam().run);
  EXPECT_EQ(row->printingCost, *reference::FromKopecks(GetParam().printingKopecks));
  EXPECT_EQ(row->paperCost, *reference::FromKopecks(GetParam().paperKopecks));
  // The order cost must be the sum of the two amounts already rounded to kopecks, not a sum
  // rounded afterwards.
  EXPECT_EQ(row->orderCost, *reference::FromKopecks(GetParam().printingKopecks + GetParam().paperKopecks));
  EXPECT_DOUBLE_EQ(row->pricePerCopy, GetParam().pricePerCopy);
}

// For 10000 copies printing is 11520 + 295 × 10 = 14470 roubles; with 7048.52 for paper that is
// 21518.52, or 2.151852 a copy. Twice the run costs less than twice the paper, since the allowance
// shrinks as the sheet count grows.
INSTANTIATE_TEST_SUITE_P(FirstAndLast, DefaultOrderRows,
                         ::testing::Values(RowCase{10000, 1447000, 704852, 2.151852},
                                           RowCase{20000, 1742000, 1335384, 1.538692}),
    [](const auto& info) { return "Run" + std::to_string(info.param.run); });

struct PaperCase {
  const char* name;
  const char* density;
  const char* price;
  std::int32_t run;
  std::int64_t printingKopecks;
  std::int64_t paperKopecks;
  double pricePerCopy;
};

class PaperCost : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperCost, WeightWithAllowanceAndPriceInTheirFixedOrder) {
  OrderSpec order = DefaultOrder();
  order.densityText = GetParam().density;
  order.pricePerKgText = GetParam().price;
  PriceListEntry entry;
  const auto row = ComputeCostRow(order, FactorsOf(order), GetParam().run, entry);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->paperCost, *reference::FromKopecks(GetParam().paperKopecks));
  EXPECT_EQ(row->printingCost, *reference::FromKopecks(GetParam().printingKopecks));
  EXPECT_EQ(row->orderCost, *reference::FromKopecks(GetParam().printingKopecks + GetParam().paperKopecks));
  EXPECT_DOUBLE_EQ(row->pricePerCopy, GetParam().pricePerCopy);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PaperCost,
    ::testing::Values(
        // 0.84 × 0.578 × 10000 / 1000 × 45 = 218.484 kg; × 1.195 × 26.70 = 6971.0597…
        PaperCase{"Allowance", "45", "26,70", 10000, 1447000, 697106, 2.144106},
        // The real products in their fixed order reach 3092684.954999996, whose
        // 15-digit form rounds up; the exact product, 3092684.95499999616, would
        // give ,95, and so would several other orders of the same factors.
        // Printing: 11 520 + 285 × 1 097,968.
        PaperCase{"FixedOrderInTheLastKopeck", "60", "90,79", 1097968, 32444088, 309268496, 3.112227168733515}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComputeCostRow, AMissedLookupPricesWithTheStickyEntry) {
  PriceListEntry entry;
  // The run of 150000 is chosen for its rate: 10001 copies would find 295 on a matching line, so a
  // result built on 285 proves that the entry was left as it was.
  LookupPrintPrice(entry, kFormatA3, "8", 150000);  // 11520 and 285
  OrderSpec order = DefaultOrder();
  order.formatText = "A3";  // Latin A: no line
  const auto row = ComputeCostRow(order, FactorsOf(order), 10001, entry);
  ASSERT_TRUE(row.has_value());
  // 285 × 10001 / 1000 = 2850.285 exactly; 14370.285 rounds to 14370.29.
  EXPECT_EQ(row->printingCost, Money::FromRaw(143702900));
}

// Five rolls have no allowance, yet the row still succeeds: paper costs zero and the order cost is
// the printing cost alone.
TEST(ComputeCostRow, NoAllowanceMeansNoPaperCost) {
  OrderSpec order = DefaultOrder();
  order.rolls = 5;
  PriceListEntry entry;
  const auto row = ComputeCostRow(order, FactorsOf(order), 10000, entry);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->paperCost, Money());
  EXPECT_EQ(row->orderCost, row->printingCost);
}

TEST(ComputeCostRow, Errors) {
  OrderSpec order = DefaultOrder();
  PriceListEntry entry;
  const PaperFactors factors = FactorsOf(order);
  // A price per copy cannot be formed for a run of zero, so the row is refused and the start of
  // the range is named.
  EXPECT_EQ(ComputeCostRow(order, factors, 0, entry).error(), (CostError{OrderField::RunFrom, CostProblem::ZeroRun}));
  order.pageCoefficient = 8.0;
  EXPECT_EQ(ComputeCostRow(order, factors, 300000000, entry).error().problem, CostProblem::SheetsOverflow);
  order.pageCoefficient = 1.0;
  // Built directly, without the text readers, to reach the overflow check in ComputeCostRow
  // itself.
  const PaperFactors huge{840.0, 45.5, 1e300};
  EXPECT_EQ(ComputeCostRow(order, huge, 10000, entry).error(),
            (CostError{OrderField::PricePerKg, CostProblem::AmountOverflow}));
}

struct PaperOverflowCase {
  const char* name;
  // Width in millimetres, density in g/m² and price in roubles per kg, in that order; the cases
  // below fill it by position.
  PaperFactors factors;
  OrderField blamed;
};

class PaperAmountOverflow : public ::testing::TestWithParam<PaperOverflowCase> {};

// Each factor is measured against its own ceiling, 10000 mm, 1000 g/m² and 10000 roubles per kg,
// not by its plain size. So 1e12 g/m² is further out than 1e12 mm.
TEST_P(PaperAmountOverflow, NamesTheFactorFurthestAboveItsSensibleRange) {
  PriceListEntry entry;
  EXPECT_EQ(ComputeCostRow(DefaultOrder(), GetParam().factors, 10000, entry).error(),
            (CostError{GetParam().blamed, CostProblem::AmountOverflow}));
}

INSTANTIATE_TEST_SUITE_P(
    Factors, PaperAmountOverflow,
    ::testing::Values(PaperOverflowCase{"RollWidth", {1e21, 45.5, 26.7}, OrderField::RollWidth},
                      PaperOverflowCase{"Density", {840.0, 1e20, 26.7}, OrderField::Density},
                      PaperOverflowCase{"Price", {840.0, 45.5, 9e14}, OrderField::PricePerKg},
                      // 10^8 times the largest sensible width, 10^9 times the largest density.
                      PaperOverflowCase{"DensityFurthestOut", {1e12, 1e12, 26.7}, OrderField::Density},
                      // Equally far out, 10^9 times their ceilings each: the first in the
                      // order width, density, price is named.
                      PaperOverflowCase{"WidthAndDensityEquallyFarOut", {1e13, 1e12, 26.7}, OrderField::RollWidth},
                      PaperOverflowCase{"WidthAndPriceEquallyFarOut", {1e13, 45.5, 1e13}, OrderField::RollWidth},
                      PaperOverflowCase{"DensityAndPriceEquallyFarOut", {840.0, 1e12, 1e13}, OrderField::Density}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComputeCostRow, TheLargestSensiblePaperOfTheLargestJobFits) {
  OrderSpec order = DefaultOrder();
  order.rolls = 4;
  order.pageCoefficient = 10.0;  // 400 000 000 sheets: the last band with an allowance, 1.094
  PriceListEntry entry;
  const auto row = ComputeCostRow(order, PaperFactors{10000.0, 1000.0, 10000.0}, 40000000, entry);
  ASSERT_TRUE(row.has_value());
  // 10 m × 0.578 m × 4e8 sheets × 1 kg/m² × 1.094 × 10 000 roubles/kg
  EXPECT_EQ(row->paperCost, *reference::FromKopecks(std::int64_t{2529328000000000}));
}

TEST(ReadPaperFactors, ReadsCommaOrPointAndNamesTheBadField) {
  OrderSpec order = DefaultOrder();
  order.densityText = "45.5";
  order.pricePerKgText = "35.6";
  const auto factors = ReadPaperFactors(order, *ReadPricePerKg(order.pricePerKgText));
  ASSERT_TRUE(factors.has_value());
  EXPECT_EQ(factors->rollWidthMm, 840.0);
  EXPECT_EQ(factors->densityGsm, 45.5);
  EXPECT_EQ(factors->pricePerKg, 35.6);
  // A number followed by a unit is refused as a whole rather than read up to the space.
  order.rollWidthText = "840 мм";
  EXPECT_EQ(ReadPaperFactors(order, 35.6).error(), (CostError{OrderField::RollWidth, CostProblem::NotANumber}));
  // Starting afresh makes the width readable again, so the density is the only field left to
  // blame.
  order = DefaultOrder();
  order.densityText = "4.5.5";
  EXPECT_EQ(ReadPaperFactors(order, 26.7).error(), (CostError{OrderField::Density, CostProblem::NotANumber}));
  EXPECT_EQ(ReadPricePerKg("").error(), (CostError{OrderField::PricePerKg, CostProblem::NotANumber}));
}

}  // namespace
}  // namespace cost
