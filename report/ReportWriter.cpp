/*
 * Builds the page in memory: each step appends Windows-1251 bytes to the caller's string, and no
 * file is touched here. Fixed texts go through the code page conversion; the head, the table head
 * and the end are converted on their first call and kept, so later calls only copy bytes. The
 * summary is put together anew for each order, and a row comes ready from PutCostRow. No step
 * checks that the one before it ran, so the caller has to keep the order.
 */
#include "report/ReportWriter.h"

#include <string>
#include <string_view>

#include "cost/Decimal.h"
#include "cost/NumberText.h"
#include "report/CostRowText.h"
#include "report/HtmlText.h"
#include "report/NumberPattern.h"
#include "report/RowFormatter.h"
#include "report/Windows1251.h"

namespace report {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The head is one write; its pieces are separated by a lone CR, except the
// two style rules that end in a lone LF.
constexpr std::string_view kHeadText =
    "<HTML>\r"
    "<HEAD><TITLE>СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ на печатной машине Uniset-70</TITLE>\r"
    "<META content=\"СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ\" name=title>\r"
    "<META content=\"СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ\" name=description>\r"
    "<META content=\"Стоимость,печать,полиграфия\" name=keywords>\r"
    "<META content=all name=robots>\r"
    "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\r"
    "<STYLE type=\"text/css\">BODY {\r"
    "     MARGIN: 0px\r"
    "}\r"
    "H1 {\r"
    "     PADDING-RIGHT: 0px; PADDING-LEFT: 0px; FONT-SIZE: 10pt; PADDING-BOTTOM: 0px; MARGIN: 0px; "
    "COLOR: #000000; PADDING-TOP: 0px; TEXT-ALIGN: justify\n"
    "}\r"
    "H2 {\r"
    "    FONT-SIZE: 8pt; MARGIN: 0px; COLOR: #006699; PADDING-TOP: 0px; TEXT-ALIGN: justify\r"
    "}\r"
    "P {\r"
    "    PADDING-RIGHT: 0px; PADDING-LEFT: 0px; FONT-SIZE: 8pt; PADDING-BOTTOM: 0px; MARGIN: 0px; "
    "COLOR: #000000; PADDING-TOP: 0px; TEXT-ALIGN: justify\n"
    "}\r"
    "BODY {\r"
    "FONT-SIZE: 10pt; FONT-FAMILY: Tahoma\r"
    "}\r"
    "TABLE {\r"
    "    FONT-SIZE: 10pt; FONT-FAMILY: Tahoma\r"
    "}\r"
    "TD {\r"
    "FONT-SIZE: 10pt; FONT-FAMILY: Tahoma\r"
    "}\r"
    "TABLE.blueborder {\r"
    "    BORDER -collapse: collapse\r"
    "}\r"
    "TABLE.blueborder TD {\r"
    "    BORDER-RIGHT: #3399cc 1px solid; BORDER-TOP: #3399cc 1px solid; BORDER-LEFT: #3399cc 1px solid; "
    "BORDER-BOTTOM: #3399cc 1px solid\r"
    "}\r"
    "</STYLE>\r"
    "</HEAD>\r"
    "<BODY>\r"
    "<H3><DIV align=center>СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ<BR>Печатная машина UNISET-70<BR> "
    "ОАО «ВЕДРАНЬ» (прайс-лист 2008 года)</DIV></H3>";

// Macros, since adjacent literals join at compile time and string_view constants do not. The
// longer run is the nine spaces plus five more; all three names are undefined after the last text
// that uses them.
#define REPORT_NBSP9 "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
#define REPORT_NBSP14 REPORT_NBSP9 "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
#define REPORT_RED "<font color=\"#FF0000\">"

constexpr std::string_view kSummaryTitle = "<BR><H1>" REPORT_NBSP9 "ИСХОДНЫЕ ДАННЫЕ ПО РАСЧЕТУ:";
// The red font opened here stays open across kRunsMiddle and ends in kRunsClose, so the three
// pieces only work together and in this order.
constexpr std::string_view kRunsOpen = "<BR><H1>" REPORT_NBSP14 "Тираж: " REPORT_RED " от ";
constexpr std::string_view kRunsMiddle = " до ";
constexpr std::string_view kRunsClose = " экз.</font>";
constexpr std::string_view kStepOpen = "<BR><H1>" REPORT_NBSP14 "Шаг расчета: " REPORT_RED;
constexpr std::string_view kStepClose = " экз.</font>";
constexpr std::string_view kFormatOpen = "<BR><H1>" REPORT_NBSP14 "Формат изделия: " REPORT_RED;
constexpr std::string_view kPagesOpen = "<BR><H1>" REPORT_NBSP14 "Количество полос: " REPORT_RED;
// From here to the density the lines open no H1 of their own: they continue the one opened by
// kPagesOpen, and kDensityClose ends it. Moving the density line up would close the heading too
// early.
constexpr std::string_view kRollWidthOpen = "<BR>" REPORT_NBSP14 "Формат роля: " REPORT_RED;
constexpr std::string_view kRollWidthClose = " мм</font>";
constexpr std::string_view kPaperKindOpen = "<BR>" REPORT_NBSP14 "Качество бумаги: " REPORT_RED;
constexpr std::string_view kPriceOpen = "<BR>" REPORT_NBSP14 "Цена бумаги за 1 кг: " REPORT_RED;
constexpr std::string_view kPriceClose = " руб.</font>";
constexpr std::string_view kDensityOpen = "<BR>" REPORT_NBSP14 "Плотность бумаги: " REPORT_RED;
constexpr std::string_view kDensityClose = " г/кв. м</font></H1>";
constexpr std::string_view kFontClose = "</font>";

// One element per write, so each gets its own CR LF. The five headings stand in the order in which
// PutCostRow fills its cells: run, printing, paper, order, price per copy.
constexpr std::string_view kTableHead[] = {
    "<DIV align=center>",
    "<TABLE id=AutoNumber4 style=\"BORDER-COLLAPSE: collapse\" borderColor=#111111 cellSpacing=5 cellPadding=5 "
    "width=\"100%\" border=0>",
    "<TBODY>",
    "<TR>",
    "<TD  width=\"10%\">",
    "<DIV align=left></DIV>",
    "<TABLE class=blueborder cellSpacing=0 cellPadding=5 width=\"98%\" align=center border=0>",
    "<TBODY>",
    "<TR>",
    "    <TD vAlign=top align=middle>Тираж</TD>",
    "    <TD vAlign=top align=middle>Стоимость печати</TD>",
    "    <TD vAlign=top align=middle>Стоимость бумаги</TD>",
    "    <TD vAlign=top align=middle>Стоимость заказа</TD>",
    "    <TD vAlign=top align=middle>Цена за 1 экз.</TD>",
    "    </TR>",
};

// Closes the inner table, then the cell, row and table around it that kTableHead opened, then the
// page. The lone CRs keep it a single write.
constexpr std::string_view kClosingText = "</TBODY></TABLE>\r</TD>\r</TR>\r</TBODY></TABLE></BODY></HTML>\r";
constexpr std::string_view kFooter = "<P>" REPORT_NBSP9 "ОАО \"Ведрань\"";

#undef REPORT_RED
#undef REPORT_NBSP14
#undef REPORT_NBSP9

// Ends a write. A line made of several pieces appends the earlier ones with AppendWindows1251 and
// only the last with this, so CR LF comes once.
void Write(std::string& out, std::string_view utf8) {
  AppendWindows1251(out, utf8);
  out += kLineEnd;
}

// The price as typed, with the decimal comma. A price below zero is refused
// before any sheet; one typed "-0" is zero and is shown without the sign,
// which would make it look negative.
std::string ShownPrice(std::string_view typed) {
  std::string price = cost::ToDecimalComma(typed);
  // Blanks before the sign are skipped, not removed. An empty or blank text gives npos and is
  // returned as it is.
  const std::size_t sign = price.find_first_not_of(" \t");
  if (sign != std::string::npos && price[sign] == '-') {
    // The sign goes only when the text reads as a number and that number is zero: "-0" has its
    // sign at 0 and becomes "0". Unreadable text keeps its minus.
    if (const auto value = cost::ReadDecimal(price); value && value->IsZero()) price.erase(sign, 1);
  }
  return price;
}

}  // namespace

void WriteReportHead(std::string& out) {
  // The text is constant, so one conversion serves every later call.
  static const std::string encoded = ToWindows1251(kHeadText);
  out += encoded;
  out += kLineEnd;
}

void WriteInputSummary(std::string& out, const cost::OrderSpec& order) {
  Write(out, kSummaryTitle);

  AppendWindows1251(out, kRunsOpen);
  // The braces refuse a narrowing conversion at compile time, should the field's type ever stop
  // fitting 64 signed bits.
  AppendByPattern(out, std::int64_t{order.runFrom}, Pattern::Whole);
  AppendWindows1251(out, kRunsMiddle);
  AppendByPattern(out, std::int64_t{order.runTo}, Pattern::Whole);
  Write(out, kRunsClose);

  AppendWindows1251(out, kStepOpen);
  AppendByPattern(out, std::int64_t{order.runStep}, Pattern::Whole);
  Write(out, kStepClose);

  // Only the middle piece is escaped: `open` and `close` hold tags that must stay tags, while
  // `value` is typed text that must not become markup.
  const auto textLine = [&out](std::string_view open, std::string_view value, std::string_view close) {
    AppendWindows1251(out, open);
    AppendHtmlText(out, value);
    Write(out, close);
  };
  textLine(kFormatOpen, order.formatText, kFontClose);
  textLine(kPagesOpen, order.pagesText, kFontClose);
  textLine(kRollWidthOpen, order.rollWidthText, kRollWidthClose);
  textLine(kPaperKindOpen, order.paperKindText, kFontClose);
  // The string ShownPrice returns lives until the whole call ends, so the view of it stays valid
  // inside textLine.
  textLine(kPriceOpen, ShownPrice(order.pricePerKgText), kPriceClose);
  textLine(kDensityOpen, order.densityText, kDensityClose);
}

void WriteTableHead(std::string& out) {
  // Write has already put a CR LF after each line, so none is added when the kept text is
  // appended.
  static const std::string encoded = [] {
    std::string text;
    for (std::string_view line : kTableHead) {
      Write(text, line);
    }
    return text;
  }();
  out += encoded;
}

// The row's bytes go in as PutCostRow leaves them, without a conversion here. Only the returned
// length is copied, so bytes stored past the end of the row's text, and the unset rest of `room`,
// never reach the page.
void WriteCostRow(std::string& out, const cost::CostRow& row) {
  char room[kRowRoom];
  out.append(room, PutCostRow(room, row));
}

void WriteReportEnd(std::string& out) {
  static const std::string encoded = [] {
    std::string text;
    Write(text, kClosingText);
    Write(text, kFooter);
    return text;
  }();
  out += encoded;
}

}  // namespace report
