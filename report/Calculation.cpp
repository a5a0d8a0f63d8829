#include "report/Calculation.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "cost/CostModel.h"
#include "cost/OrderCoster.h"
#include "report/ReportWriter.h"
#include "report/RowFormatter.h"

namespace report {
namespace {

// Rows are put in memory and written in chunks of about this size.
constexpr std::size_t kChunkBytes = 64 * 1024;
// The progress callback hears from the command after every this many rows.
constexpr std::int64_t kProgressRows = 4096;

using ChunkWriter = std::function<bool(std::string_view chunk)>;
// Produces the sheet through `write`. Returns an error to abandon the save;
// returns nullopt once done, or as soon as `write` has failed.
using SheetProducer = std::function<std::optional<CalcError>(const ChunkWriter& write)>;

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The save ends with a sync to disk. Handing each few megabytes to the disk as
// they are written lets that sync find little left to do, instead of the
// whole report.
void StartWriteBack(QSaveFile& file, qint64 offset, qint64 size) {
#if defined(__linux__)
  constexpr qint64 kWriteBackBytes = 4 * 1024 * 1024;
  if ((offset + size) / kWriteBackBytes != offset / kWriteBackBytes && file.handle() >= 0) {
    const qint64 start = (offset / kWriteBackBytes) * kWriteBackBytes;
    sync_file_range(file.handle(), start, offset + size - start, SYNC_FILE_RANGE_WRITE);
  }
#else
  (void)file;
  (void)offset;
  (void)size;
#endif
}

// The new sheet's data onto the disk.
void SyncData(QSaveFile& file) {
#if defined(__linux__)
  if (file.handle() >= 0) fdatasync(file.handle());
#else
  (void)file;  // the commit syncs
#endif
}

// Saves what `produce` writes as "1.htm" in the first folder where the file
// can be created. QSaveFile writes into a temporary file beside the report
// and renames it over the report only on commit, so until then an earlier
// report stays as it was. Returns the report's path.
cost::Result<std::string, CalcError> SaveSheet(const ReportFolders& folders, const SheetProducer& produce,
                                               const StageCallback& stage) {
  QSaveFile file;
  QString reportPath;
  std::string failures;
  std::vector<std::string> failedFolders;
  for (const std::string& candidate : folders.candidates) {
    const QString folder = QString::fromStdString(candidate);
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
      file.setFileName(QDir(folder).filePath(QString::fromLatin1(kReportFileName)));
      if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reportPath = file.fileName();
        break;
      }
      failures += (failures.empty() ? "" : "; ") + candidate + ": " + Utf8(file.errorString());
    } else {
      failures += (failures.empty() ? "" : "; ") + candidate + ": the folder cannot be created";
    }
    failedFolders.push_back(Utf8(QDir::toNativeSeparators(folder)));
  }
  if (reportPath.isEmpty()) {
    if (failures.empty()) failures = "no report folder";
    return cost::Fail(CalcError{std::nullopt, Problem::CannotWrite, failures, std::move(failedFolders), false});
  }

  bool writeFailed = false;
  qint64 written = 0;
  const ChunkWriter write = [&](std::string_view chunk) {
    const auto size = static_cast<qint64>(chunk.size());
    if (size != 0 && file.write(chunk.data(), size) != size) {
      writeFailed = true;
      return false;
    }
    StartWriteBack(file, written, size);
    written += size;
    return true;
  };
  const std::optional<CalcError> abandoned = produce(write);
  if (abandoned && !writeFailed) {
    file.cancelWriting();
    return cost::Fail(*abandoned);
  }
  const auto goOn = [&stage](SheetStage next) { return !stage || stage(next); };
  const CalcError cancelled{std::nullopt, Problem::Cancelled, {}, {}, false};
  if (!writeFailed) {
    // The sync comes first, on its own, so that a cancel can still stop the
    // save once the sheet is on disk; the commit's own sync then has nothing
    // left to write.
    if (!goOn(SheetStage::Syncing)) {
      file.cancelWriting();
      return cost::Fail(cancelled);
    }
    SyncData(file);
    if (!goOn(SheetStage::Replacing)) {
      file.cancelWriting();
      return cost::Fail(cancelled);
    }
  }
  if (writeFailed || !file.commit()) {
    std::string detail = Utf8(QDir::toNativeSeparators(reportPath)) + ": " + Utf8(file.errorString());
    file.cancelWriting();
    return cost::Fail(CalcError{std::nullopt, Problem::CannotWrite, std::move(detail),
                                {Utf8(QDir::toNativeSeparators(QFileInfo(reportPath).absolutePath()))}, true});
  }
  return Utf8(QDir::toNativeSeparators(reportPath));
}

}  // namespace

cost::Result<std::string, CalcError> WriteCostSheet(const CheckedOrder& order, const ReportFolders& folders,
                                                    cost::PriceListEntry& entry, const ProgressCallback& progress,
                                                    const StageCallback& stage) {
  const cost::OrderSpec& spec = order.spec;
  const std::int64_t rows = order.runs.size();
  const auto goOn = [&](std::int64_t done) { return !progress || progress(done, rows); };
  const CalcError cancelled{std::nullopt, Problem::Cancelled, {}, {}, false};

  return SaveSheet(folders, [&](const ChunkWriter& write) -> std::optional<CalcError> {
    std::string text;
    WriteReportHead(text);
    WriteInputSummary(text, spec);
    WriteTableHead(text);
    if (!write(text)) return std::nullopt;

    // The rows are put straight into one reused chunk.
    const std::unique_ptr<char[]> chunk(new char[kChunkBytes + kMaxRowText]);
    char* const chunkEnd = chunk.get() + kChunkBytes;
    char* at = chunk.get();
    const auto flush = [&] {
      const bool written = write(std::string_view(chunk.get(), static_cast<std::size_t>(at - chunk.get())));
      at = chunk.get();
      return written;
    };
    cost::OrderCoster coster(spec, order.factors, entry);
    for (std::int64_t i = 0; i < rows; ++i) {
      auto row = coster.Cost(order.runs[i]);
      if (!row) {
        return FromCostError(row.error(), std::to_string(order.runs[i]));
      }
      at = PutCostRow(at, *row);
      if (at >= chunkEnd && !flush()) return std::nullopt;
      const std::int64_t done = i + 1;
      if (done % kProgressRows == 0 && !goOn(done)) return cancelled;
    }
    if (!flush()) return std::nullopt;
    text.clear();
    WriteReportEnd(text);
    if (!write(text)) return std::nullopt;
    if ((rows == 0 || rows % kProgressRows != 0) && !goOn(rows)) return cancelled;
    return std::nullopt;
  }, stage);
}

}  // namespace report
