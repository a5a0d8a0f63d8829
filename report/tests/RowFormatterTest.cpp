#include "report/RowFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cost/Imposition.h"
#include "cost/OrderCoster.h"
#include "cost/tests/Conversions.h"
#include "report/ReportWriter.h"
#include "report/tests/ReferencePattern.h"
#include "report/tests/TestFiles.h"
#include "testsupport/CaseName.h"

namespace report {
namespace {

// Into a buffer of exactly the room promised, so that the address sanitizer
// sees any write past it.
std::string Put(const cost::CostRow& row) {
  const std::unique_ptr<char[]> room(new char[kRowRoom]);
  const std::size_t size = PutCostRow(RowRoom(room.get(), kRowRoom), row);
  return std::string(room.get(), size);
}

std::string Written(const cost::CostRow& row) {
  std::string text = "<TABLE>";
  WriteCostRow(text, row);
  return text.substr(7);
}

std::string RowOf(const std::vector<std::string>& cells) {
  std::string text = "<TR>\r\n";
  for (const std::string& cell : cells) text += "    <TD vAlign=top align=middle>" + cell + "</TD>\r\n";
  return text + "</TR>\r\n";
}

// The row's cells written the plain way, from the Decimal digits of each figure.
std::string ReferenceRow(const cost::CostRow& row) {
  const auto text = [](const cost::Decimal& value, Pattern pattern) {
    return testing::ReferencePatternText(value, pattern);
  };
  const auto price = cost::Decimal::FromDouble15(row.pricePerCopy);
  return RowOf({text(cost::reference::DecimalOf(row.run), Pattern::Whole),
                text(cost::reference::DecimalOf(row.printingCost), Pattern::Grouped2),
                text(cost::reference::DecimalOf(row.paperCost), Pattern::Grouped2),
                text(cost::reference::DecimalOf(row.orderCost), Pattern::Grouped2),
                price ? text(*price, Pattern::Plain2) : std::string()});
}

cost::CostRow Row(std::int32_t run, std::int64_t printingRaw, std::int64_t paperRaw, std::int64_t orderRaw,
                  double pricePerCopy) {
  return cost::CostRow{run, cost::Money::FromRaw(printingRaw), cost::Money::FromRaw(paperRaw),
                       cost::Money::FromRaw(orderRaw), pricePerCopy};
}

struct RowCase {
  cost::CostRow row;
  std::vector<std::string> cells;
};

class PutCostRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(PutCostRowTest, WritesTheCells) {
  EXPECT_EQ(Put(GetParam().row), RowOf(GetParam().cells));
  EXPECT_EQ(Written(GetParam().row), RowOf(GetParam().cells));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, PutCostRowTest,
    ::testing::Values(
        // The first row of the window's start values.
        RowCase{Row(10000, 144700000, 70485200, 215185200, 2.151852),
                {"10 000", "14 470,00", "7 048,52", "21 518,52", "2,15"}},
        // Three digits or fewer get a blank in front; zero too.
        RowCase{Row(500, 125000, 0, 125000, 0.25), {" 500", " 12,50", " 0,00", " 12,50", "0,25"}},
        RowCase{Row(1, 100, 9990000, 9990100, 999.01), {" 1", " 0,01", " 999,00", " 999,01", "999,01"}},
        // Millions get one blank only; the digits around every group edge.
        RowCase{Row(1500000, 12345678900, 10000000000, 22345678900, 1489.7119),
                {"1500 000", "1234 567,89", "1000 000,00", "2234 567,89", "1489,71"}},
        RowCase{Row(2147483647, 9223372036854775800, 1000, std::numeric_limits<std::int64_t>::max(), 1e-9),
                {"2147483 647", "922337203685 477,58", " 0,10", "922337203685 477,58", "0,00"}},
        // Halves away from zero, on the 15-digit form of the price.
        RowCase{Row(1000, 10050, 10049, 143702850, 2.145), {"1 000", " 1,01", " 1,00", "14 370,29", "2,15"}},
        RowCase{Row(1000, 0, 0, 0, 0.005), {"1 000", " 0,00", " 0,00", " 0,00", "0,01"}},
        RowCase{Row(1000, 0, 0, 0, 0.0049999999999), {"1 000", " 0,00", " 0,00", " 0,00", "0,00"}},
        RowCase{Row(99, 0, 0, 0, 9.995), {" 99", " 0,00", " 0,00", " 0,00", "10,00"}},
        // Values no priced order has take the general path.
        RowCase{Row(-1500, -150000000, -50, -150000050, -0.125),
                {"-1 500", "-15 000,00", " -0,01", "-15 000,01", "-0,13"}},
        RowCase{Row(-5, 0, 0, 0, -0.001), {" -5", " 0,00", " 0,00", " 0,00", "0,00"}},
        RowCase{Row(10, 0, 0, 0, 1e20), {" 10", " 0,00", " 0,00", " 0,00", "100000000000000000000,00"}},
        RowCase{Row(10, 0, 0, 0, kNaN), {" 10", " 0,00", " 0,00", " 0,00", ""}}),
    [](const auto& info) {
      return "Run" + testsupport::CaseName(info.param.row.run) + "_PerCopy" +
             testsupport::RealCaseName(info.param.row.pricePerCopy);
    });

// Random rows of every size, with amounts off whole kopecks and prices next
// to halves, give the cells of each figure's Decimal digits.
TEST(PutCostRow, AgreesWithTheDecimalDigits) {
  std::mt19937_64 random(1251);
  const auto uniform = [&random](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  // Any number of digits, now and then negative.
  const auto amount = [&]() {
    const std::int64_t limit = std::int64_t{1} << uniform(0, 62);
    return uniform(0, 9) == 0 ? -uniform(0, limit) : uniform(0, limit);
  };
  for (int i = 0; i < 200000; ++i) {
    const auto run = static_cast<std::int32_t>(uniform(0, 19) == 0 ? amount() >> 32 : uniform(0, 40000000));
    const bool wholeKopecks = uniform(0, 1) == 0;
    const auto money = [&] {
      const std::int64_t raw = amount();
      return wholeKopecks ? raw / 100 * 100 : raw;
    };
    double price = static_cast<double>(uniform(0, 2000000)) / 100.0 + 0.005;
    for (std::int64_t ulps = uniform(-4, 4); ulps != 0; ulps += ulps > 0 ? -1 : 1) {
      price = std::nextafter(price, ulps > 0 ? 1e300 : -1e300);
    }
    if (uniform(0, 4) == 0) price = std::ldexp(static_cast<double>(amount()), static_cast<int>(uniform(-80, 80)));
    const cost::CostRow row = Row(run, money(), money(), money(), price);
    ASSERT_EQ(Put(row), ReferenceRow(row)) << "row " << i;
  }
}

// The default calculation, costed and put row by row, is the table of the
// stored cost sheet.
TEST(PutCostRow, DefaultOrderGivesTheRowsOfTheFixture) {
  const std::string fixture = testing::DefaultReportFixture();
  // The rows follow the header row, which ends in an indented "</TR>".
  const std::string headerEnd = "    </TR>\r\n";
  const std::size_t begin = fixture.find(headerEnd) + headerEnd.size();
  const std::size_t end = fixture.find("</TBODY></TABLE>\r</TD>");
  ASSERT_GT(begin, headerEnd.size());
  ASSERT_NE(end, std::string::npos);

  cost::OrderSpec order;
  order.formatText = std::string(cost::kFormatA3);
  order.pagesText = "8";
  order.rolls = 1;
  order.pageCoefficient = 1.0;
  const cost::PaperFactors paper{840.0, 45.5, 26.7};
  cost::PriceListEntry entry;
  cost::OrderCoster coster(order, paper, entry);
  std::string rows;
  for (std::int32_t run = 10000; run <= 20000; run += 1000) {
    const auto row = coster.Cost(run);
    ASSERT_TRUE(row.has_value());
    rows += Put(*row);
  }
  EXPECT_EQ(rows, fixture.substr(begin, end - begin));
}

}  // namespace
}  // namespace report
