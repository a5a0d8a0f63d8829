#pragma once
// The cost sheet of a checked order: every run costed and written into
// "1.htm", which replaces the earlier one only once it is complete.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cost/PriceList.h"
#include "cost/Result.h"
#include "report/CheckedOrder.h"
#include "report/ReportFolders.h"
#include "report/SheetFile.h"
#include "report/SheetProducer.h"
#include "report/SheetThreads.h"

namespace report {

inline constexpr const char* kReportFileName = "1.htm";

// The steps of a save after the rows.
enum class SheetStage {
  Syncing,    // the sheet is complete and goes to disk
  Replacing,  // it is on disk; next it replaces the earlier sheet, which no cancel can stop
};
// Called at the start of each stage, and for Syncing again now and then while
// the sheet goes to disk; return false to cancel. Once the call for Replacing
// has returned true, the save runs to its end.
using StageCallback = std::function<bool(SheetStage stage)>;

// A finished sheet.
struct SavedSheet {
  // "1.htm" in the folder that took it, in the system's separators, named
  // where the folder is now; empty when no name leads there any more.
  std::string path;
  HandedSheet handed;   // the same sheet under the name to hand to the browser
};

// Costs every run of `order` on `entry` and writes the sheet into the first
// folder that takes it, creating the per-user folder when missing only when it
// gets there (never inside a closed folder).
// On any error the earlier sheet stays as it was. The rows go to the file on
// the writer of `threads`; what may outlive the save goes to its disk thread.
cost::Result<SavedSheet, CalcError> WriteCostSheet(SheetThreads& threads, const CheckedOrder& order,
                                                   const ReportFolders& folders, cost::PriceListEntry& entry,
                                                   const ProgressCallback& progress = {},
                                                   const StageCallback& stage = {});

}  // namespace report
