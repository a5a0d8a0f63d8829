#pragma once
// The cost sheet "1.htm": an HTML page in Windows-1251 with a title block, the
// inputs of the calculation in red and a table with one row per run. The steps
// append to `out`, in this order: the head, the summary of inputs, the table
// head, one row per run (zero or more), the end. Each write is one text
// followed by CR LF; the fixed texts hold lone CR and LF separators of their
// own. Texts from the window go in as text (AppendHtmlText): markup
// characters and control characters become character references, and so does
// a character the code page cannot hold.

#include <string>

#include "cost/CostModel.h"

namespace report {

// One write.
void WriteReportHead(std::string& out);
// Nine writes: the runs by "# ##0", format, pages, roll width, paper kind, the
// price after ToDecimalComma, and the density as typed.
void WriteInputSummary(std::string& out, const cost::OrderSpec& order);
// Fifteen writes.
void WriteTableHead(std::string& out);
// Seven writes. A price per copy that is not finite leaves its cell empty.
void WriteCostRow(std::string& out, const cost::CostRow& row);
// Two writes: the closing tags, then the footer paragraph.
void WriteReportEnd(std::string& out);

}  // namespace report
