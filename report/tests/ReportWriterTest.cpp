#include "report/ReportWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "cost/Imposition.h"
#include "report/Windows1251.h"
#include "report/tests/TestFiles.h"

namespace report {
namespace {

cost::OrderSpec DefaultOrder() {
  // Built, not assigned: g++ 12 at -O3 warns falsely (-Wrestrict) on assigning
  // short literals to std::string.
  return cost::OrderSpec{.runFrom = 10000,
                         .runTo = 20000,
                         .runStep = 1000,
                         .formatText = std::string(cost::kFormatA3),
                         .pagesText = "8",
                         .rolls = 1,
                         .pageCoefficient = 1.0,
                         .rollWidthText = "840",
                         .paperKindText = "Газетная",
                         .densityText = "45,5",
                         .pricePerKgText = "26,7"};
}

std::string Document(const cost::OrderSpec& order) {
  std::string out;
  WriteReportHead(out);
  WriteInputSummary(out, order);
  WriteTableHead(out);
  WriteReportEnd(out);
  return out;
}

// The fixture with its eleven data rows cut out: what the writer gives for
// the same summary and no rows.
std::string FixtureWithoutRows() {
  const std::string fixture = testing::DefaultReportFixture();
  const std::string tableHeadEnd = "    </TR>\r\n";
  const std::size_t rowsBegin = fixture.find(tableHeadEnd) + tableHeadEnd.size();
  const std::size_t rowsEnd = fixture.find("</TBODY></TABLE>\r</TD>");
  return fixture.substr(0, rowsBegin) + fixture.substr(rowsEnd);
}

std::string SummaryLine(const std::string& document, const std::string& caption) {
  const std::string encoded = ToWindows1251(caption);
  const std::size_t at = document.find(encoded);
  if (at == std::string::npos) return "<missing>";
  const std::size_t end = document.find("\r\n", at);
  return document.substr(at + encoded.size(), end - at - encoded.size());
}

TEST(ReportWriterTest, DocumentWithoutRowsIsComplete) {
  ASSERT_NE(testing::DefaultReportFixture().size(), 0u);
  EXPECT_EQ(Document(DefaultOrder()), FixtureWithoutRows());
}

TEST(ReportWriterTest, RowHasSevenWritesAndGroupsMillionsOnce) {
  cost::CostRow row;
  row.run = 500;
  row.printingCost = cost::Money::FromRaw(12345678900);
  row.paperCost = cost::Money::FromRaw(0);
  row.orderCost = cost::Money::FromRaw(12345678900);
  row.pricePerCopy = 2469.13578;
  std::string out;
  WriteCostRow(out, row);
  EXPECT_EQ(out,
            "<TR>\r\n"
            "    <TD vAlign=top align=middle> 500</TD>\r\n"
            "    <TD vAlign=top align=middle>1234 567,89</TD>\r\n"
            "    <TD vAlign=top align=middle> 0,00</TD>\r\n"
            "    <TD vAlign=top align=middle>1234 567,89</TD>\r\n"
            "    <TD vAlign=top align=middle>2469,14</TD>\r\n"
            "</TR>\r\n");
}

TEST(ReportWriterTest, SummaryShowsWindowTextsAsTyped) {
  cost::OrderSpec order = DefaultOrder();
  order.paperKindText = "<b>Газетная & Co</b>";
  order.pagesText = "8<";
  order.rollWidthText = "840&nbsp;";
  order.pricePerKgText = "35.6.1";  // only the first point becomes a comma
  order.densityText = "45.5";       // shown exactly as typed
  order.formatText = "\u0410" "3Ω";
  const std::string document = Document(order);
  const std::string red = "<font color=\"#FF0000\">";
  EXPECT_EQ(SummaryLine(document, "Качество бумаги: "), red + ToWindows1251("<b>Газетная & Co</b></font>"));
  EXPECT_EQ(SummaryLine(document, "Количество полос: "), red + "8<</font>");
  EXPECT_EQ(SummaryLine(document, "Формат роля: "), red + ToWindows1251("840&nbsp; мм</font>"));
  EXPECT_EQ(SummaryLine(document, "Цена бумаги за 1 кг: "), red + ToWindows1251("35,6.1 руб.</font>"));
  EXPECT_EQ(SummaryLine(document, "Плотность бумаги: "), red + ToWindows1251("45.5 г/кв. м</font></H1>"));
  EXPECT_EQ(SummaryLine(document, "Формат изделия: "), red + "\xC0" "3&#937;</font>");
}

TEST(ReportWriterTest, SummaryGroupsRunsAndStep) {
  cost::OrderSpec order = DefaultOrder();
  order.runFrom = 500;
  order.runTo = 1500000;
  order.runStep = -1000;
  const std::string document = Document(order);
  EXPECT_EQ(SummaryLine(document, "Тираж: "), ToWindows1251("<font color=\"#FF0000\"> от  500 до 1500 000 экз.</font>"));
  EXPECT_EQ(SummaryLine(document, "Шаг расчета: "), ToWindows1251("<font color=\"#FF0000\">-1 000 экз.</font>"));
}

}  // namespace
}  // namespace report
