#pragma once
// The cost sheet of a checked order, made in its order: the head, the summary
// of inputs and the table head, the rows costed a batch at a time and put in
// as they come, the end. Where the bytes go is the caller's: the desktop's
// ChunkPipe hands full chunks to its writer thread, the page's engine hands
// them to the page on the calling thread (web/).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cost/OrderCoster.h"
#include "cost/PriceList.h"
#include "report/CheckedOrder.h"
#include "report/ReportWriter.h"
#include "report/RowFormatter.h"

namespace report {

// Called now and then while rows are written (after every kProgressRows
// rows, and once more with rowsDone == rowsTotal once the sheet is complete);
// return false to cancel.
using ProgressCallback = std::function<bool(std::int64_t rowsDone, std::int64_t rowsTotal)>;

inline constexpr std::int64_t kProgressRows = 4096;
// Rows are costed this many at a time; a whole number of them make kProgressRows.
inline constexpr std::int64_t kBatchRows = 64;
static_assert(kProgressRows % kBatchRows == 0);

// The user stopped the sheet.
inline CalcError Cancelled() { return CalcError{std::nullopt, Problem::Cancelled, {}, {}, false}; }

// Puts the whole sheet of `order`, costed on `entry`, into `pipe` and
// finishes it. A Pipe has
//   template <std::size_t Size> std::optional<std::span<char, Size>> Room();
//   void Fill(std::size_t bytes);
//   bool Put(std::string_view bytes);
//   bool Finish();
// as ChunkPipe has them (report/ChunkPipe.h). Returns the error that
// abandons the sheet (a row that cannot be costed, a cancel); nullopt once
// the sheet is complete, or as soon as the pipe has failed.
template <class Pipe>
std::optional<CalcError> ProduceSheet(Pipe& pipe, const CheckedOrder& order, cost::PriceListEntry& entry,
                                      const ProgressCallback& progress) {
  const cost::OrderSpec& orderSpec = order.orderSpec;
  const std::int64_t rows = order.runs.size();
  const auto goOn = [&](std::int64_t done) { return !progress || progress(done, rows); };

  if (!pipe.Put(order.sheetHead)) return std::nullopt;

  // Costed a batch at a time, then put straight into the pipe's room.
  cost::OrderCoster coster(orderSpec, order.factors, entry);
  cost::CostRow batch[kBatchRows];
  for (std::int64_t first = 0; first < rows; first += kBatchRows) {
    const std::int64_t size = std::min(kBatchRows, rows - first);
    const auto costed = coster.CostRows(order.runs, first, size, batch);
    for (std::int64_t i = 0; i < costed.count; ++i) {
      const auto room = pipe.template Room<kRowRoom>();
      if (!room) return std::nullopt;
      pipe.Fill(PutCostRow(*room, batch[i]));
    }
    if (costed.error) return FromCostError(*costed.error, std::to_string(order.runs[first + costed.count]));
    const std::int64_t done = first + size;
    if (done % kProgressRows == 0 && !goOn(done)) return Cancelled();
  }
  std::string text;
  WriteReportEnd(text);
  if (!pipe.Put(text) || !pipe.Finish()) return std::nullopt;
  if ((rows == 0 || rows % kProgressRows != 0) && !goOn(rows)) return Cancelled();
  return std::nullopt;
}

}  // namespace report
