#pragma once
// The order of a calculation as the user typed it, and the one reading of it
// that the command works from: every text read and tested once, before the
// report file is touched, into an order that can be costed and written in
// full, with the size of its report.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cost/CostModel.h"
#include "cost/Result.h"
#include "report/WriteTrouble.h"

namespace report {

// The texts of the order at the moment of the command, UTF-8.
struct OrderTexts {
  std::string runFromText;
  std::string runToText;
  std::string stepText;
  std::string formatText;
  std::string pagesText;
  std::string rollsText;            // derived from format and pages
  std::string pageCoefficientText;  // derived from format and pages
  std::string rollWidthText;
  std::string paperKindText;
  std::string densityText;
  std::string pricePerKgText;
};

// The fields a refusal names: the members of the order.
using Field = cost::OrderField;

enum class Problem {
  NotANumber,            // the text does not read as a number
  BlanksInNumber,        // it would, without the blanks inside it ("10 000")
  InvisibleInNumber,     // it would, without characters that show as nothing ("12000\n")
  OutOfRange,            // a number, but outside what the field can hold
  StepZero,              // step of 0
  StepRoundsToZero,      // a step such as 0,4, which rounds to 0 copies
  UpwardStepNoRuns,      // a step above 0 from a run-from above the run-to: no run
  DownwardStepNoRuns,    // a step below 0 from a run-from below the run-to: no run
  SequenceOverflow,      // the run sequence leaves the 32-bit range
  // Page coefficient × run leaves the 32-bit range. The order form never gets
  // here (its largest coefficient, 8, times the largest priced run, 40 000 000,
  // stays below 2^31); a guard for orders whose coefficient was typed, as the
  // engine's callers may give it.
  SheetsOverflow,
  RunBelowOne,           // a run of the sequence is below 1 copy
  RunAboveBands,         // a run of the sequence is above 40 000 000
  NotAboveZero,          // roll width and density must be above 0
  Negative,              // price below 0
  NotInPriceList,        // format and page count have no line in the price list
  StaleImposition,       // rolls / page coefficient do not match format and pages
  CannotWrite,           // the report folder cannot be written
  Cancelled,             // the user cancelled; nothing changed on disk
};

// Why a calculation stopped. Refusals of the order name a field; CannotWrite
// and Cancelled name none.
struct CalcError {
  std::optional<Field> field;
  Problem problem;
  std::string detail;  // e.g. the text refused, or the folder and the system's reason
  // For CannotWrite: the folders that failed, in the order tried. One folder
  // whose file was opened means the write itself failed there (disk full).
  std::vector<std::string> folders;
  bool writeStarted = false;
  WriteTrouble trouble = WriteTrouble::Other;
};

// What the report of an order will be, known before anything is written.
struct SizePlan {
  std::int64_t rows = 0;
  std::int64_t approximateBytes = 0;
};

// An order that passed every test: what the rows are costed from.
struct CheckedOrder {
  cost::OrderSpec orderSpec;
  cost::RunSequence runs;
  cost::PaperFactors factors;
  SizePlan plan;
  // The sheet's head, input summary and table head, written once to measure
  // the sheet and handed on to it.
  std::string sheetHead;
};

// The refusal that an error of the cost model stands for; `detail` as above.
CalcError FromCostError(const cost::CostError& error, std::string detail);

// Reads every text in the order the command uses them and tests everything a
// row could fail on: the rows that can cost the most are costed, which are
// not only the ends. A range that holds no run is refused on the step.
cost::Result<CheckedOrder, CalcError> CheckOrder(const OrderTexts& texts);

}  // namespace report
