/*
 * Checks the HTML cost sheet as bytes in Windows-1251, from the whole document down to single
 * summary lines and one table row. Most tests start from one default order, change the fields they
 * are about, write a document without rows and pick out a line by its caption. The default order
 * itself is compared with the stored sheet after its data rows are cut out. Expected Cyrillic text
 * is written in UTF-8 and converted before comparing.
 */
#include "report/ReportWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "cost/Imposition.h"
#include "report/Windows1251.h"
#include "report/tests/TestFiles.h"

namespace report {
namespace {

// These values have to match the stored sheet, because the document made from them is compared
// with it byte for byte. Designated initializers must also follow the order in which OrderSpec
// declares its fields.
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

// The calls append to one string, so their order is the order of the page. Cost rows would go
// between the table head and the end.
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
  // The indented closing tag belongs to the header row; data rows close with an unindented one, so
  // the first match is where the data begins.
  const std::string tableHeadEnd = "    </TR>\r\n";
  const std::size_t rowsBegin = fixture.find(tableHeadEnd) + tableHeadEnd.size();
  // A lone carriage return stands between the two closing tags here, with no line feed after it.
  // The search text has to keep it to match.
  const std::size_t rowsEnd = fixture.find("</TBODY></TABLE>\r</TD>");
  return fixture.substr(0, rowsBegin) + fixture.substr(rowsEnd);
}

// Returns what follows the first occurrence of the caption up to the line break, so the font tag,
// the value and the closing tags are all included. The caption is encoded first because the
// document is. A caption that is not found gives a text that shows up plainly in the failed
// comparison.
std::string SummaryLine(const std::string& document, const std::string& caption) {
  const std::string encoded = ToWindows1251(caption);
  const std::size_t at = document.find(encoded);
  if (at == std::string::npos) return "<missing>";
  const std::size_t end = document.find("\r\n", at);
  return document.substr(at + encoded.size(), end - at - encoded.size());
}

TEST(ReportWriterTest, DocumentWithoutRowsIsComplete) {
  // An empty fixture stops the test here, before the cut that relies on finding its table markers.
  ASSERT_NE(testing::DefaultReportFixture().size(), 0u);
  EXPECT_EQ(Document(DefaultOrder()), FixtureWithoutRows());
}

TEST(ReportWriterTest, RowHasSevenWritesAndGroupsMillionsOnce) {
  cost::CostRow row;
  row.run = 500;
  // Raw money counts ten-thousandths: 12345678900 is 1234567,89. Only the last three whole digits
  // are set apart, giving "1234 567,89", while amounts below a thousand get a blank in front, as
  // in " 0,00".
  row.printingCost = cost::Money::FromRaw(12345678900);
  row.paperCost = cost::Money::FromRaw(0);
  row.orderCost = cost::Money::FromRaw(12345678900);
  // This is 1234567,89 divided by the run of 500. It rounds to 2469,14 and, unlike the amounts, is
  // shown without a group blank.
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

TEST(ReportWriterTest, SummaryConvertsOnlyThePriceToACommaAndKeepsPlainTextsAsTyped) {
  cost::OrderSpec order = DefaultOrder();
  order.pricePerKgText = "35.6.1";  // only the first point becomes a comma
  order.densityText = "45.5";       // shown exactly as typed
  // The escape is the Cyrillic capital A, which looks just like the Latin one. Omega has no place
  // in Windows-1251, so it must come out as a numeric reference.
  order.formatText = "\u0410" "3Ω";
  order.paperKindText = "Газетная 'new'\t";  // apostrophe and tab are text
  const std::string document = Document(order);
  const std::string red = "<font color=\"#FF0000\">";
  EXPECT_EQ(SummaryLine(document, "Цена бумаги за 1 кг: "), red + ToWindows1251("35,6.1 руб.</font>"));
  EXPECT_EQ(SummaryLine(document, "Плотность бумаги: "), red + ToWindows1251("45.5 г/кв. м</font></H1>"));
  // The literal is split after \xC0 because a hex escape takes in every hex digit that follows and
  // would swallow the 3.
  EXPECT_EQ(SummaryLine(document, "Формат изделия: "), red + "\xC0" "3&#937;</font>");
  EXPECT_EQ(SummaryLine(document, "Качество бумаги: "), red + ToWindows1251("Газетная 'new'\t</font>"));
}

// The price line shows the price as typed with its decimal comma, and a
// zero typed with a minus sign without it: no price shows as negative.
struct ShownPriceCase {
  const char* name;
  const char* typed;
  const char* shown;
};

class SummaryPriceTest : public ::testing::TestWithParam<ShownPriceCase> {};

// Only the sign goes: "-0,00" keeps its decimals and " -0\t" its blank and tab. A minus with no
// digits is not a zero and stays, as does the plus of "+0".
TEST_P(SummaryPriceTest, ShowsTheTypedPriceAndNoSignOnZero) {
  cost::OrderSpec order = DefaultOrder();
  order.pricePerKgText = GetParam().typed;
  EXPECT_EQ(SummaryLine(Document(order), "Цена бумаги за 1 кг: "),
            "<font color=\"#FF0000\">" + ToWindows1251(std::string(GetParam().shown) + " руб.</font>"));
}

INSTANTIATE_TEST_SUITE_P(
    Prices, SummaryPriceTest,
    ::testing::Values(ShownPriceCase{"MinusZero", "-0", "0"}, ShownPriceCase{"MinusZeroWithDecimals", "-0,00", "0,00"},
                      ShownPriceCase{"MinusZeroWithAPoint", "-0.0", "0,0"},
                      ShownPriceCase{"MinusZeroInBlanks", " -0\t", " 0\t"}, ShownPriceCase{"Zero", "0", "0"},
                      ShownPriceCase{"PlusZero", "+0", "+0"}, ShownPriceCase{"WithAPoint", "26.7", "26,7"},
                      ShownPriceCase{"MinusAlone", "-", "-"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every free text of the summary, with what closes its line.
struct SummaryField {
  // `text` points to the OrderSpec member that a case overwrites, so one test body serves all the
  // fields. `caption` finds the line and `close` is the unit and tags expected after the value.
  const char* name;
  std::string cost::OrderSpec::*text;
  const char* caption;
  const char* close;
};

class SummaryEscapingTest : public ::testing::TestWithParam<SummaryField> {};

// The typed text contains no decimal point, since the price line would turn it into a comma and
// could not share this expectation with the other fields.
TEST_P(SummaryEscapingTest, MarkupQuotesAmpersandsAndControlsBecomeReferences) {
  const SummaryField& field = GetParam();
  cost::OrderSpec order = DefaultOrder();
  // A script, an attribute break-out, an entity, NUL, a line break, DEL and
  // the C1 control NEL, around Cyrillic text and a tab that stay as they are.
  static constexpr char kTyped[] = "Газ<script>alert(\"x&amp;\")</script>\"><b x=1>\0\r\n\x7F\xC2\x85\tΩ";
  // The length is given explicitly because the text contains a NUL, at which a plain conversion
  // from char* would stop. The 1 taken off is the literal's own terminator.
  order.*field.text = std::string(kTyped, sizeof kTyped - 1);
  const std::string document = Document(order);
  // The five replacement references stand for NUL, carriage return, line feed, DEL and NEL, whose
  // two UTF-8 bytes make one character. The typed "&amp;" becomes "&amp;amp;", so the reader sees
  // it as typed. A raw line break would also cut the line short in SummaryLine.
  EXPECT_EQ(SummaryLine(document, field.caption),
            "<font color=\"#FF0000\">" + ToWindows1251("Газ") +
                "&lt;script&gt;alert(&quot;x&amp;amp;&quot;)&lt;/script&gt;&quot;&gt;&lt;b x=1&gt;"
                "&#65533;&#65533;&#65533;&#65533;&#65533;\t&#937;" + ToWindows1251(field.close));
  // Nothing typed reaches the page as a tag or a raw control byte.
  EXPECT_EQ(document.find("<script"), std::string::npos);
  // The blank is part of the search, so tags whose names merely begin with b do not match.
  EXPECT_EQ(document.find("<b "), std::string::npos);
  EXPECT_EQ(document.find('\0'), std::string::npos);
}

// The density line also closes the heading, so its expected end differs from the others by more
// than the unit.
INSTANTIATE_TEST_SUITE_P(
    FreeTexts, SummaryEscapingTest,
    ::testing::Values(SummaryField{"format", &cost::OrderSpec::formatText, "Формат изделия: ", "</font>"},
                      SummaryField{"pages", &cost::OrderSpec::pagesText, "Количество полос: ", "</font>"},
                      SummaryField{"rollWidth", &cost::OrderSpec::rollWidthText, "Формат роля: ", " мм</font>"},
                      SummaryField{"paperKind", &cost::OrderSpec::paperKindText, "Качество бумаги: ", "</font>"},
                      SummaryField{"price", &cost::OrderSpec::pricePerKgText, "Цена бумаги за 1 кг: ", " руб.</font>"},
                      SummaryField{"density", &cost::OrderSpec::densityText, "Плотность бумаги: ",
                                   " г/кв. м</font></H1>"}),
    [](const ::testing::TestParamInfo<SummaryField>& info) { return std::string(info.param.name); });

// The two blanks before 500 are the one after the word and the one that pads a number of up to
// three digits. The minus does not count as a digit: -1000 is grouped as "-1 000".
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
