// Speed and memory of the cost sheet on a large order.
//
//   build/release/bench/report_bench [--rows=N] [--dir=FOLDER] [--shm=FOLDER] [--runs=K]
//
// In one run, for N rows (default 1 000 000: runs 10 000 up in steps of 1,
// the window's other start values):
//
// 1. CPU per row, in memory, best of K: costing (one row at a time through
//    ComputeCostRow, which makes a coster for the row, and the per-order
//    OrderCoster 64 rows at a time), formatting (appended to a string by
//    WriteCostRow, and put straight into a buffer by PutCostRow), the two
//    fast steps together, and a plain copy of the same bytes.
// 2. For FOLDER (default: a temporary folder beside this program, on the disk
//    of the build) and for a folder on tmpfs (default /dev/shm): the sheet
//    through the Calculate command, against a plain write of the same bytes
//    in 1 MiB pieces, fdatasync and a rename over an existing file of the same
//    size, which is how the command saves. K runs each, interleaved; medians
//    and best runs.
// 3. Peak memory: the program runs itself for one calculation of 1000 and of
//    N rows (--peak-rss-rows=N) and reports each child's peak resident set.
//
// It measures and prints; it asserts nothing about time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cost/CostModel.h"
#include "cost/Imposition.h"
#include "cost/OrderCoster.h"
#include "bench/BenchOrders.h"
#include "bench/PlainWrite.h"
#include "report/Calculation.h"
#include "report/SheetThreads.h"
#include "report/CheckedOrder.h"
#include "report/ReportWriter.h"
#include "report/RowFormatter.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The runs start at 10000.
constexpr std::int64_t kFirstRun = 10000;

// The threads of the sheet, for the whole run, as the window has them for its
// life: a replaced sheet is closed while the next calculation goes on.
report::SheetThreads& Threads() {
  static report::SheetThreads threads;
  return threads;
}

bool RunReport(std::int64_t rows, const std::string& folder) {
  cost::PriceListEntry entry;
  const auto order = report::CheckOrder(bench::OrderOfRows(kFirstRun, rows));
  if (!order) {
    std::fprintf(stderr, "order refused: problem %d, %s\n", static_cast<int>(order.error().problem),
                 order.error().detail.c_str());
    return false;
  }
  const auto result = report::WriteCostSheet(Threads(), *order, report::ReportFolders{{folder}}, entry);
  if (!result) {
    std::fprintf(stderr, "calculation failed: problem %d, %s\n", static_cast<int>(result.error().problem),
                 result.error().detail.c_str());
    return false;
  }
  // No browser reads it: the second name of the sheet goes at once.
  std::filesystem::remove(result->handed.path());
  return true;
}


// Peak resident set, in KiB, of this program run for one calculation.
long ChildPeakKiB(const char* self, std::int64_t rows, const std::string& folder) {
  std::string rowsArg = "--peak-rss-rows=" + std::to_string(rows);
  std::string dirArg = "--dir=" + folder;
  char* argv[] = {const_cast<char*>(self), rowsArg.data(), dirArg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Times of K runs of a piece of work.
struct Times {
  std::vector<double> seconds;
  double Best() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
  }
};

// Best of `runs` runs of one CPU step over all rows, in ns per row.
double BestNsPerRow(int runs, std::int64_t rows, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best * 1e9 / static_cast<double>(rows);
}

// Rows are put into a buffer of this size, then it starts again, so that
// formatting is timed without the page cache.
constexpr std::size_t kBufferBytes = 1 << 20;

struct CpuFigures {
  double costPlain, costFast, formatPlain, formatFast, costAndFormatFast, copy;
};

CpuFigures MeasureCpu(std::int64_t rows, int runs) {
  const report::CheckedOrder order = report::CheckOrder(bench::OrderOfRows(kFirstRun, rows)).value();
  const cost::RunSequence& runs32 = order.runs;
  std::vector<cost::CostRow> costed(static_cast<std::size_t>(rows));
  CpuFigures f{};

  f.costPlain = BestNsPerRow(runs, rows, [&] {
    cost::PriceListEntry entry;
    for (std::int64_t i = 0; i < rows; ++i) {
      costed[static_cast<std::size_t>(i)] = *cost::ComputeCostRow(order.orderSpec, order.factors, runs32[i], entry);
    }
    benchmark::DoNotOptimize(costed.data());
  });
  // As the command costs: 64 rows at a time.
  f.costFast = BestNsPerRow(runs, rows, [&] {
    cost::PriceListEntry entry;
    cost::OrderCoster coster(order.orderSpec, order.factors, entry);
    for (std::int64_t first = 0; first < rows; first += 64) {
      coster.CostRows(runs32, first, std::min<std::int64_t>(64, rows - first), &costed[static_cast<std::size_t>(first)]);
    }
    benchmark::DoNotOptimize(costed.data());
  });

  std::string text;
  text.reserve(kBufferBytes + report::kRowRoom);
  f.formatPlain = BestNsPerRow(runs, rows, [&] {
    for (const cost::CostRow& row : costed) {
      report::WriteCostRow(text, row);
      if (text.size() >= kBufferBytes) text.clear();
    }
    benchmark::DoNotOptimize(text.data());
  });
  const std::unique_ptr<char[]> buffer(new char[kBufferBytes + report::kRowRoom]);
  char* const bufferEnd = buffer.get() + kBufferBytes;
  f.formatFast = BestNsPerRow(runs, rows, [&] {
    char* at = buffer.get();
    for (const cost::CostRow& row : costed) {
      at += report::PutCostRow(report::RowRoom(at, report::kRowRoom), row);
      if (at >= bufferEnd) at = buffer.get();
    }
    benchmark::DoNotOptimize(at);
  });
  std::int64_t bytes = 0;
  f.costAndFormatFast = BestNsPerRow(runs, rows, [&] {
    cost::PriceListEntry entry;
    cost::OrderCoster coster(order.orderSpec, order.factors, entry);
    char* at = buffer.get();
    bytes = 0;
    constexpr std::int64_t kBatch = 64;  // as the command does
    cost::CostRow batch[kBatch];
    for (std::int64_t first = 0; first < rows; first += kBatch) {
      const std::int64_t n = std::min(kBatch, rows - first);
      coster.CostRows(runs32, first, n, batch);
      for (std::int64_t i = 0; i < n; ++i) {
        char* const end = at + report::PutCostRow(report::RowRoom(at, report::kRowRoom), batch[i]);
        bytes += end - at;
        at = end >= bufferEnd ? buffer.get() : end;
      }
    }
    benchmark::DoNotOptimize(at);
  });
  // The floor: copying the same number of bytes out of one buffer.
  const std::unique_ptr<char[]> target(new char[kBufferBytes]);
  f.copy = BestNsPerRow(runs, rows, [&] {
    for (std::int64_t left = bytes; left > 0; left -= static_cast<std::int64_t>(kBufferBytes)) {
      std::memcpy(target.get(), buffer.get(), std::min<std::size_t>(kBufferBytes, static_cast<std::size_t>(left)));
      benchmark::DoNotOptimize(target.get());
    }
  });
  return f;
}

struct DiskFigures {
  std::string folder;
  Times sheet;
  Times plain;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sheet and the plain write, taking turns, each replacing a file of its
// own size (the first run of each makes that file).
bool MeasureDisk(std::int64_t rows, int runs, DiskFigures& figures) {
  const std::string& folder = figures.folder;
  if (!RunReport(rows, folder)) return false;
  const std::string bytes = ReadAll(folder + "/" + report::kReportFileName);
  if (!bench::PlainWrite(folder, bytes)) return false;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    if (!RunReport(rows, folder)) return false;
    figures.sheet.seconds.push_back(Seconds(Clock::now() - start));
    start = Clock::now();
    if (!bench::PlainWrite(folder, bytes)) return false;
    figures.plain.seconds.push_back(Seconds(Clock::now() - start));
  }
  // The sheet, its name for the browser (".1.htm.<random>.htm") and the plain file.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "plain.htm" || name == report::kReportFileName || name.starts_with(".1.htm.")) {
      std::filesystem::remove(entry.path());
    }
  }
  return true;
}

std::string MakeFolder(const std::string& parent) {
  std::string pattern = parent + "/report_bench-XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t rows = 1'000'000;
  std::int64_t peakRssRows = 0;
  int runs = 5;
  bool cpuOnly = false;
  std::string folder;
  std::string shmParent = "/dev/shm";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--rows=")) {
      rows = std::atoll(argv[i] + 7);
    } else if (arg.starts_with("--peak-rss-rows=")) {
      peakRssRows = std::atoll(argv[i] + 16);
    } else if (arg.starts_with("--dir=")) {
      folder = std::string(arg.substr(6));
    } else if (arg.starts_with("--shm=")) {
      shmParent = std::string(arg.substr(6));
    } else if (arg == "--cpu-only") {
      cpuOnly = true;
    } else if (arg.starts_with("--runs=")) {
      runs = std::max(1, std::atoi(argv[i] + 7));
    } else {
      std::fprintf(stderr, "usage: %s [--rows=N] [--dir=FOLDER] [--shm=FOLDER] [--runs=K] [--cpu-only]\n", argv[0]);
      return 2;
    }
  }
  if (peakRssRows > 0) {
    return !folder.empty() && RunReport(peakRssRows, folder) ? 0 : 1;
  }
  if (rows < 1 || rows > 40'000'000 - 10'000) {
    std::fprintf(stderr, "--rows must be from 1 to 39990000\n");
    return 2;
  }

  if (cpuOnly) {
    const CpuFigures cpu = MeasureCpu(rows, runs);
    std::printf("ns per row: costing %.1f (plain %.1f), formatting %.1f (plain %.1f), both %.1f, copy %.1f\n",
                cpu.costFast, cpu.costPlain, cpu.formatFast, cpu.formatPlain, cpu.costAndFormatFast, cpu.copy);
    return 0;
  }

  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  const std::string home = error ? std::filesystem::current_path().string() : self.parent_path().string();
  const bool ownFolder = folder.empty();
  if (ownFolder) folder = MakeFolder(home);
  const std::string shmFolder = MakeFolder(shmParent);
  if (folder.empty()) {
    std::fprintf(stderr, "cannot create a folder in %s\n", home.c_str());
    return 1;
  }

  // Memory first, while this process is still small.
  const long peakSmall = ChildPeakKiB(argv[0], 1000, folder);
  const long peakLarge = ChildPeakKiB(argv[0], rows, folder);

  const CpuFigures cpu = MeasureCpu(rows, runs);
  std::vector<DiskFigures> disks{{folder, {}, {}}};
  if (!shmFolder.empty()) disks.push_back({shmFolder, {}, {}});
  for (DiskFigures& disk : disks) {
    if (!MeasureDisk(rows, runs, disk)) {
      std::fprintf(stderr, "writing into %s failed\n", disk.folder.c_str());
      return 1;
    }
  }
  if (ownFolder) std::filesystem::remove(folder);
  if (!shmFolder.empty()) std::filesystem::remove(shmFolder);

  const double perRow = 1e9 / static_cast<double>(rows);
  std::printf("%lld rows; CPU best of %d, disk %d interleaved runs each\n\n", static_cast<long long>(rows), runs, runs);
  std::printf("CPU, ns per row                     plain   fast\n");
  std::printf("  costing                          %6.1f %6.1f\n", cpu.costPlain, cpu.costFast);
  std::printf("  formatting                       %6.1f %6.1f\n", cpu.formatPlain, cpu.formatFast);
  std::printf("  costing and formatting together         %6.1f\n", cpu.costAndFormatFast);
  std::printf("  copying the same bytes                  %6.1f\n\n", cpu.copy);
  for (const DiskFigures& disk : disks) {
    std::printf("%s\n", disk.folder.c_str());
    std::printf("  sheet (the command)          median %7.3f s (%5.0f ns/row), best %7.3f s\n", disk.sheet.Median(),
                disk.sheet.Median() * perRow, disk.sheet.Best());
    std::printf("  write, fdatasync, rename     median %7.3f s (%5.0f ns/row), best %7.3f s\n", disk.plain.Median(),
                disk.plain.Median() * perRow, disk.plain.Best());
    std::printf("  sheet / plain write          median %5.2f x, best %5.2f x\n\n",
                disk.sheet.Median() / disk.plain.Median(), disk.sheet.Best() / disk.plain.Best());
  }
  std::printf("peak RSS: %ld KiB for 1000 rows, %ld KiB for %lld rows, difference %ld KiB\n", peakSmall, peakLarge,
              static_cast<long long>(rows), peakLarge - peakSmall);
  return 0;
}
