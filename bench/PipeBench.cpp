// The engine of the cost sheet, one measurement per process, for
// bench/measure-pipe.sh, which runs it from two builds in turn, pinned to a
// few processors while other work keeps the rest busy.
//
//   pipe_bench pipe   [--rows=N] [--runs=K]   rows costed and put into the sheet's chunk pipe (three
//                                             512 KiB chunks taken round), whose writer thread copies each
//                                             full chunk out: no file
//   pipe_bench format [--rows=N] [--runs=K]   rows already costed, put into one 1 MiB buffer
//   pipe_bench sheet  --dir=FOLDER [--rows=N] the sheet through the command into FOLDER, then a plain
//                                             write of the same bytes (write in 1 MiB pieces, fdatasync,
//                                             rename over a file of the same size)
//   pipe_bench load   --seconds=S             keeps one processor busy, as a build does
//
// pipe and format print the median of K runs in ns per row; sheet prints the
// seconds of both saves. The runs are those 10 000 up in steps of 1, the
// window's other start values (1 000 000 rows: 248.4 MB). It measures and
// prints; it asserts nothing about time.
//
// The same source is built against the report library of each build compared
// (bench/measure-pipe.sh does that for an earlier commit), so the one
// difference between the two programs is report/ and cost/.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cost/CostModel.h"
#include "cost/Imposition.h"
#include "cost/OrderCoster.h"
#include "report/Calculation.h"
#include "report/CheckedOrder.h"
#include "report/ChunkPipe.h"
#include "report/RowFormatter.h"

// Builds before the sheet's threads had an owner put a row at a pointer and
// wrote the sheet on threads of the command's own.
#if __has_include("report/SheetThreads.h")
#include "report/SheetThreads.h"
#define PIPE_BENCH_SHEET_THREADS 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kFirstRun = 10000;
constexpr std::size_t kChunkBytes = 512 * 1024;
constexpr std::size_t kChunks = 3;
constexpr std::int64_t kBatch = 64;  // rows costed at a time, as the command costs them

#ifdef PIPE_BENCH_SHEET_THREADS
constexpr std::size_t kRoom = report::kRowRoom;
char* PutRow(char* at, const cost::CostRow& row) {
  return at + report::PutCostRow(report::RowRoom(at, report::kRowRoom), row);
}
#else
constexpr std::size_t kRoom = report::kMaxRowText + 8;
char* PutRow(char* at, const cost::CostRow& row) { return report::PutCostRow(at, row); }
#endif

// How many rows CostRows costed: its answer, or the count in it where the
// answer names the error too.
[[maybe_unused]] std::int64_t CountOf(std::int64_t count) { return count; }
template <class Costed>
std::int64_t CountOf(const Costed& costed) {
  return costed.count;
}

report::CheckedOrder Order(std::int64_t rows) {
  report::OrderTexts texts{.runFromText = std::to_string(kFirstRun),
                           .runToText = std::to_string(kFirstRun + rows - 1),
                           .stepText = "1",
                           .formatText = std::string(cost::kFormatA3),
                           .pagesText = "8",
                           .rollsText = "1",
                           .pageCoefficientText = "1",
                           .rollWidthText = "840",
                           .paperKindText = "Газетная",
                           .densityText = "45,5",
                           .pricePerKgText = "26,7"};
  auto order = report::CheckOrder(texts);
  if (!order) {
    std::fprintf(stderr, "order refused\n");
    std::exit(1);
  }
  return std::move(*order);
}

#ifdef PIPE_BENCH_SHEET_THREADS
report::SheetThreads& Threads() {
  static report::SheetThreads threads;
  return threads;
}
#endif

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Costs and puts every row of the order through the sheet's own chunk pipe
// (three 512 KiB chunks taken round), whose writer copies each full chunk out
// on its own thread instead of writing a file; the bytes copied.
std::uint64_t RunPipe(const report::CheckedOrder& order, std::int64_t rows) {
  const auto out = std::make_unique<char[]>(kChunkBytes + kRoom);
  std::uint64_t copied = 0;
  const report::ChunkPipe::Writer copy = [&](std::string_view bytes) {
    std::memcpy(out.get(), bytes.data(), bytes.size());
    copied += bytes.size();
    return true;
  };
  cost::PriceListEntry entry;
  cost::OrderCoster coster(order.orderSpec, order.factors, entry);
  cost::CostRow batch[kBatch];
#ifdef PIPE_BENCH_SHEET_THREADS
  report::ChunkPipe pipe(Threads().writer, copy, kChunkBytes, kChunks);
  for (std::int64_t first = 0; first < rows; first += kBatch) {
    const std::int64_t n = CountOf(coster.CostRows(order.runs, first, std::min(kBatch, rows - first), batch));
    for (std::int64_t i = 0; i < n; ++i) {
      const auto room = pipe.Room<report::kRowRoom>();
      if (!room) return 0;
      pipe.Fill(report::PutCostRow(*room, batch[i]));
    }
  }
  if (!pipe.Finish()) return 0;
#else
  report::ChunkPipe pipe(copy, kChunkBytes, report::kMaxRowText, kChunks);
  char* at = pipe.begin();
  for (std::int64_t first = 0; first < rows; first += kBatch) {
    const std::int64_t n = CountOf(coster.CostRows(order.runs, first, std::min(kBatch, rows - first), batch));
    for (std::int64_t i = 0; i < n; ++i) {
      at = report::PutCostRow(at, batch[i]);
      if (at >= pipe.end() && (at = pipe.Hand(at)) == nullptr) return 0;
    }
  }
  if (!pipe.Finish(at)) return 0;
#endif
  return copied;
}

int Pipe(std::int64_t rows, int runs) {
  const report::CheckedOrder order = Order(rows);
  RunPipe(order, rows);  // untimed: the pages of the chunks and the code come in
  std::vector<double> ns;
  std::uint64_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    bytes = RunPipe(order, rows);
    ns.push_back(Seconds(Clock::now() - start) * 1e9 / static_cast<double>(rows));
  }
  std::printf("pipe %.2f ns/row median of %d (%llu bytes)\n", Median(ns), runs, static_cast<unsigned long long>(bytes));
  return 0;
}

int Format(std::int64_t rows, int runs) {
  const report::CheckedOrder order = Order(rows);
  std::vector<cost::CostRow> costed(static_cast<std::size_t>(rows));
  cost::PriceListEntry entry;
  cost::OrderCoster coster(order.orderSpec, order.factors, entry);
  for (std::int64_t first = 0; first < rows; first += kBatch) {
    coster.CostRows(order.runs, first, std::min(kBatch, rows - first), &costed[static_cast<std::size_t>(first)]);
  }
  constexpr std::size_t kBufferBytes = 1 << 20;
  const std::unique_ptr<char[]> buffer(new char[kBufferBytes + kRoom]);
  char* const bufferEnd = buffer.get() + kBufferBytes;
  std::vector<double> ns;
  volatile char sink = 0;
  for (int i = 0; i <= runs; ++i) {
    const auto start = Clock::now();
    char* at = buffer.get();
    for (const cost::CostRow& row : costed) {
      at = PutRow(at, row);
      if (at >= bufferEnd) at = buffer.get();
    }
    sink = *at;
    if (i > 0) ns.push_back(Seconds(Clock::now() - start) * 1e9 / static_cast<double>(rows));
  }
  std::printf("format %.2f ns/row median of %d\n", Median(ns), runs);
  return sink == 1 ? 1 : 0;
}

bool WriteSheet(const report::CheckedOrder& order, const std::string& folder) {
  cost::PriceListEntry entry;
#ifdef PIPE_BENCH_SHEET_THREADS
  const auto result = report::WriteCostSheet(Threads(), order, report::ReportFolders{{folder}}, entry);
#else
  const auto result = report::WriteCostSheet(order, report::ReportFolders{{folder}}, entry);
#endif
  if (!result) return false;
  std::filesystem::remove(result->handed.path());  // no browser reads it
  return true;
}

bool PlainWrite(const std::string& folder, const std::string& bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  const std::string temp = folder + "/plain.tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; at < bytes.size() && ok;) {
    const ssize_t put = ::write(fd, bytes.data() + at, std::min(kPiece, bytes.size() - at));
    ok = put > 0;
    at += ok ? static_cast<std::size_t>(put) : 0;
  }
  ok = ::fdatasync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok && std::rename(temp.c_str(), (folder + "/plain.htm").c_str()) == 0;
}

// One sheet and one plain write, each replacing a file of its size: the
// first call in a folder makes those files untimed.
int Sheet(std::int64_t rows, const std::string& folder) {
  const report::CheckedOrder order = Order(rows);
  const std::string sheetPath = folder + "/" + std::string(report::kReportFileName);
  if (!std::filesystem::exists(sheetPath) && !WriteSheet(order, folder)) return 1;
  std::string bytes;
  {
    std::ifstream in(sheetPath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!std::filesystem::exists(folder + "/plain.htm") && !PlainWrite(folder, bytes)) return 1;
  auto start = Clock::now();
  if (!WriteSheet(order, folder)) return 1;
  const double sheet = Seconds(Clock::now() - start);
  start = Clock::now();
  if (!PlainWrite(folder, bytes)) return 1;
  const double plain = Seconds(Clock::now() - start);
  std::printf("sheet %.4f s plain %.4f s\n", sheet, plain);
  return 0;
}

// Reads and writes a 32 MiB table at places a hash picks and multiplies in
// between until the time is up: the busy processor of a build, which misses
// its caches often, more than a stream of copies that takes the memory's
// whole bandwidth.
int Load(double seconds) {
  constexpr std::size_t kSlots = (32 << 20) / sizeof(std::uint64_t);
  std::vector<std::uint64_t> table(kSlots, 1);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::uint64_t state = 88172645463325252ULL;
  while (Clock::now() < end) {
    for (int i = 0; i < 4096; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      std::uint64_t& slot = table[state % kSlots];
      slot = slot * 6364136223846793005ULL + state;
    }
  }
  return table[state % kSlots] == 42 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s pipe|format|sheet|load [--rows=N] [--runs=K] [--dir=FOLDER] [--seconds=S]\n",
                 argv[0]);
    return 2;
  }
  const std::string_view mode = argv[1];
  std::int64_t rows = 1'000'000;
  int runs = 5;
  double seconds = 60;
  std::string folder;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--rows=")) {
      rows = std::clamp<std::int64_t>(std::atoll(argv[i] + 7), 1, 10'000'000);
    } else if (arg.starts_with("--runs=")) {
      runs = std::max(1, std::atoi(argv[i] + 7));
    } else if (arg.starts_with("--dir=")) {
      folder = std::string(arg.substr(6));
    } else if (arg.starts_with("--seconds=")) {
      seconds = std::atof(argv[i] + 10);
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (mode == "pipe") return Pipe(rows, runs);
  if (mode == "format") return Format(rows, runs);
  if (mode == "sheet" && !folder.empty()) return Sheet(rows, folder);
  if (mode == "load") return Load(seconds);
  std::fprintf(stderr, "unknown mode, or sheet without --dir\n");
  return 2;
}
