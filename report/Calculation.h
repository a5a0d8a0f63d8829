#pragma once
// The Calculate command: reads the window's texts, costs every run of the
// order and writes the cost sheet "1.htm", then hands it to the desktop.
// Everything is read and tested before the file is touched, and the sheet
// replaces the earlier one only once it is complete.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cost/PriceList.h"
#include "cost/Result.h"

namespace report {

inline constexpr const char* kReportFileName = "1.htm";

// The texts of the window's controls at the moment of the command, UTF-8.
struct WindowTexts {
  std::string Text1;   // run from
  std::string Text2;   // run to
  std::string Text3;   // step
  std::string Text4;   // price per kg
  std::string Text5;   // rolls (derived)
  std::string Text6;   // page coefficient (derived)
  std::string Combo1;  // roll width
  std::string Combo2;  // paper kind
  std::string Combo3;  // density
  std::string Combo4;  // page count
  std::string Combo5;  // format
};

// The window's fields a calculation can refuse, named by their captions.
enum class Field { Text1, Text2, Text3, Text4, Text5, Text6, Combo1, Combo2, Combo3, Combo4, Combo5, ReportFolder };

enum class Problem {
  NotANumber,            // the text does not read as a number
  OutOfRange,            // a number, but outside what the field can hold
  StepZero,              // step of 0
  SequenceOverflow,      // the run sequence leaves the 32-bit range
  SheetsOverflow,        // page coefficient × run leaves the 32-bit range
  RunBelowOne,           // a run of the sequence is below 1 copy
  RunAboveBands,         // a run of the sequence is above 40 000 000
  NotAboveZero,          // density must be above 0
  Negative,              // price below 0
  NotInPriceList,        // format and page count have no line in the price list
  StaleImposition,       // rolls / page coefficient do not match format and pages
  CannotWrite,           // the report folder cannot be written
  Cancelled,             // the user cancelled; nothing changed on disk
};

// CannotWrite and Cancelled name Field::ReportFolder.
struct CalcError {
  Field field;
  Problem problem;
  std::string detail;  // e.g. the folder and the system's reason for CannotWrite
  // For CannotWrite: the folders that failed, in the order tried. One folder
  // whose file was opened means the write itself failed there (disk full).
  std::vector<std::string> folders;
  bool writeStarted = false;
};

// The caption of a field on the window, e.g. "Тираж от" for Text1; empty for
// ReportFolder, which has none.
std::string FieldCaption(Field field);

// Opens a finished report in the user's browser.
class ReportOpener {
 public:
  virtual ~ReportOpener() = default;
  // Returns false when the desktop could not open it.
  virtual bool OpenReport(const std::string& path) = 0;
};

// Called now and then while rows are written (after every 4096 rows, and once
// more with rowsDone == rowsTotal before the report replaces the earlier
// one); return false to cancel.
using ProgressCallback = std::function<bool(std::int64_t rowsDone, std::int64_t rowsTotal)>;

// What a calculation will do, known before anything is written.
struct CalcPlan {
  std::int64_t rows = 0;
  std::int64_t approximateBytes = 0;
};

struct CalcSuccess {
  std::string reportPath;
  bool opened = false;  // the opener's answer
};

// Reads and tests every input; the plan of a calculation that would succeed.
cost::Result<CalcPlan, CalcError> PlanCalculation(const WindowTexts& texts);

// Folders tried in order for the report: the program's own folder first, then
// the per-user data folder.
struct ReportFolders {
  std::vector<std::string> candidates;
};

cost::Result<CalcSuccess, CalcError> RunCalculation(const WindowTexts& texts, const ReportFolders& folders,
                                                    cost::PriceListEntry& entry, ReportOpener& opener,
                                                    const ProgressCallback& progress = {});

}  // namespace report
