#pragma once
// The sheet written on threads of its own, joined before it returns: the
// replaced sheet is closed and any sync given up has ended, so a test sees
// the folder as the save left it.

#include "report/Calculation.h"
#include "report/SheetThreads.h"

namespace report::testing {

inline cost::Result<SavedSheet, CalcError> WriteCostSheetJoined(const CheckedOrder& order,
                                                                const ReportFolders& folders,
                                                                cost::PriceListEntry& entry,
                                                                const ProgressCallback& progress = {},
                                                                const StageCallback& stage = {}) {
  SheetThreads threads;
  return WriteCostSheet(threads, order, folders, entry, progress, stage);
}

}  // namespace report::testing
