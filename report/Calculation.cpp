#include "report/Calculation.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "report/ChunkPipe.h"
#include "report/SheetFile.h"
#include "report/SheetFileNames.h"
#include "report/SheetProducer.h"

namespace report {
namespace {

// Rows are put in memory and written in chunks of about this size, this many
// at a time in memory.
constexpr std::size_t kChunkBytes = 512 * 1024;
constexpr std::size_t kChunks = 3;
using ChunkWriter = std::function<bool(std::string_view chunk)>;
// Produces the sheet through `write`. Returns an error to abandon the save;
// returns nullopt once done, or as soon as `write` has failed.
using SheetProducer = std::function<std::optional<CalcError>(const ChunkWriter& write)>;

CalcError WriteError(const SheetFileError& error) {
  return CalcError{std::nullopt, Problem::CannotWrite, JoinPath(error.folder, kReportFileName) + ": " + error.reason,
                   {error.folder}, true, error.cause};
}

// Saves what `produce` writes as "1.htm" in the first folder where the file
// can be created. Until the save is complete and on disk, an earlier report
// stays as it was.
cost::Result<SavedSheet, CalcError> SaveSheet(JobThread& disk, const ReportFolders& folders, std::int64_t sheetBytes,
                                              const SheetProducer& produce, const StageCallback& stage) {
  std::optional<SheetFile> file;
  std::string failures;
  std::vector<std::string> failedFolders;
  bool allSystemFolders = true;
  for (const std::string& candidate : folders.candidates) {
    // The per-user folder, the last, is made only when the sheet goes there;
    // the program's folder is never made again once it was removed.
    const MissingFolder missing = &candidate == &folders.candidates.back() ? MissingFolder::Make : MissingFolder::Refuse;
    auto created = SheetFile::Create(disk, candidate, kReportFileName, folders.closed, missing, sheetBytes);
    if (created) {
      file.emplace(std::move(*created));
      break;
    }
    failures += (failures.empty() ? "" : "; ") + candidate + ": " + created.error().reason;
    failedFolders.push_back(candidate);
    allSystemFolders = allSystemFolders && created.error().problem == SheetFileProblem::InClosedFolder;
  }
  if (!file) {
    if (failures.empty()) failures = "no report folder";
    const WriteTrouble trouble =
        allSystemFolders && !failedFolders.empty() ? WriteTrouble::SystemFolder : WriteTrouble::Other;
    return cost::Fail(
        CalcError{std::nullopt, Problem::CannotWrite, failures, std::move(failedFolders), false, trouble});
  }

  std::optional<SheetFileError> writeFailure;
  const ChunkWriter write = [&](std::string_view chunk) {
    auto written = file->Write(chunk);
    if (!written) writeFailure = written.error();
    return written.has_value();
  };
  const std::optional<CalcError> abandoned = produce(write);
  if (writeFailure) return cost::Fail(WriteError(*writeFailure));
  if (abandoned) return cost::Fail(*abandoned);  // the unfinished file goes with `file`
  // The sync comes first, on its own, so that a cancel can still stop the save
  // once the sheet is on disk; the commit's own sync then has nothing left.
  const auto goOn = [&stage](SheetStage next) { return !stage || stage(next); };
  if (!goOn(SheetStage::Syncing)) return cost::Fail(Cancelled());
  // A cancel during the sync drops the file at once; the disk finishes the
  // sync in the background.
  const std::function<bool()> keepWaiting =
      stage ? std::function<bool()>([&goOn] { return goOn(SheetStage::Syncing); }) : std::function<bool()>();
  if (auto synced = file->Sync(keepWaiting); !synced) {
    if (synced.error().problem == SheetFileProblem::SyncAbandoned) return cost::Fail(Cancelled());
    return cost::Fail(WriteError(synced.error()));
  }
  if (!goOn(SheetStage::Replacing)) return cost::Fail(Cancelled());
  auto handed = file->Commit();
  if (!handed) return cost::Fail(WriteError(handed.error()));
  // Named where the folder is now: it may have moved during the save.
  std::string path = handed->folder().empty() ? std::string() : JoinPath(handed->folder(), kReportFileName);
  return SavedSheet{std::move(path), std::move(*handed)};
}

}  // namespace

cost::Result<SavedSheet, CalcError> WriteCostSheet(SheetThreads& threads, const CheckedOrder& order,
                                                   const ReportFolders& folders, cost::PriceListEntry& entry,
                                                   const ProgressCallback& progress,
                                                   const StageCallback& stage) {
  return SaveSheet(threads.disk, folders, order.plan.approximateBytes, [&](const ChunkWriter& write) -> std::optional<CalcError> {
    // The writer thread writes the full chunks while the rows are made.
    ChunkPipe pipe(threads.writer, write, kChunkBytes, kChunks);
    return ProduceSheet(pipe, order, entry, progress);
  }, stage);
}

}  // namespace report
