// Speed and memory of the Calculate command on a large order.
//
//   build/release/bench/report_bench [--rows=N] [--dir=FOLDER] [benchmark flags]
//
// Costs and writes a cost sheet of N rows (default 1 000 000) into FOLDER
// (default: a temporary folder beside this program, so on the disk of the
// build), then writes the same number of bytes there with plain buffered
// writes: fwrite in 64 KiB pieces, then fsync and rename over the previous
// file, which is what the command's atomic save does too. It prints rows/s,
// MB/s and the ratio of the two speeds (best of 5 runs each); the plain writes
// are also timed without fsync.
//
// Peak memory: the program first runs itself twice, for 1000 and for N rows
// (--peak-rss-rows=N, one calculation and nothing else), and reports each
// child's peak resident set (ru_maxrss).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "cost/Imposition.h"
#include "report/Calculation.h"

extern char** environ;

namespace {

// The window's start values with runs from 10 000 up in steps of 1. Built,
// not assigned: g++ 12 at -O3 warns falsely (-Wrestrict) on assigning short
// literals to std::string.
report::OrderTexts OrderOfRows(std::int64_t rows) {
  return report::OrderTexts{.runFromText = "10000",
                            .runToText = std::to_string(10000 + rows - 1),
                            .stepText = "1",
                            .formatText = std::string(cost::kFormatA3),
                            .pagesText = "8",
                            .rollsText = "1",
                            .pageCoefficientText = "1",
                            .rollWidthText = "840",
                            .paperKindText = "Газетная",
                            .densityText = "45,5",
                            .pricePerKgText = "26,7"};
}

bool RunReport(std::int64_t rows, const std::string& folder) {
  cost::PriceListEntry entry;
  const auto order = report::CheckOrder(OrderOfRows(rows));
  if (!order) {
    std::fprintf(stderr, "order refused: problem %d, %s\n", static_cast<int>(order.error().problem),
                 order.error().detail.c_str());
    return false;
  }
  const auto result = report::WriteCostSheet(*order, report::ReportFolders{{folder}}, entry);
  if (!result) {
    std::fprintf(stderr, "calculation failed: problem %d, %s\n", static_cast<int>(result.error().problem),
                 result.error().detail.c_str());
  }
  return result.has_value();
}

// fwrite in 64 KiB pieces into a temporary file beside the target, then
// optionally fsync, close and rename it over the target.
bool RawWrite(const std::string& folder, const std::string& chunk, std::int64_t bytes, bool sync) {
  const std::string temp = folder + "/raw.tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = true;
  for (std::int64_t left = bytes; left > 0 && ok;) {
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
    ok = std::fwrite(chunk.data(), 1, piece, file) == piece;
    left -= static_cast<std::int64_t>(piece);
  }
  ok = std::fflush(file) == 0 && ok;
  if (sync) ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok && std::rename(temp.c_str(), (folder + "/raw.htm").c_str()) == 0;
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

struct Timing {
  double bestSeconds = std::numeric_limits<double>::infinity();
};

template <class F>
void Timed(benchmark::State& state, Timing& timing, F&& work) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) {
      state.SkipWithError("write failed");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    timing.bestSeconds = std::min(timing.bestSeconds, seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t rows = 1'000'000;
  std::int64_t peakRssRows = 0;
  std::string folder;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--rows=")) {
      rows = std::atoll(argv[i] + 7);
    } else if (arg.starts_with("--peak-rss-rows=")) {
      peakRssRows = std::atoll(argv[i] + 16);
    } else if (arg.starts_with("--dir=")) {
      folder = std::string(arg.substr(6));
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (peakRssRows > 0) {
    return !folder.empty() && RunReport(peakRssRows, folder) ? 0 : 1;
  }
  if (rows < 1 || rows > 40'000'000 - 10'000) {
    std::fprintf(stderr, "--rows must be from 1 to 39990000\n");
    return 2;
  }

  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  const QString home = error ? QDir::currentPath() : QString::fromStdString(self.parent_path().string());
  QTemporaryDir scratch(home + "/report_bench-XXXXXX");
  if (folder.empty()) {
    if (!scratch.isValid()) {
      std::fprintf(stderr, "cannot create a folder in %s\n", qPrintable(home));
      return 1;
    }
    folder = scratch.path().toStdString();
  }

  // Memory first, while this process is still small.
  const long peakSmall = ChildPeakKiB(argv[0], 1000, folder);
  const long peakLarge = ChildPeakKiB(argv[0], rows, folder);

  if (!RunReport(rows, folder)) return 1;
  const std::string reportPath = folder + "/" + report::kReportFileName;
  const auto bytes = static_cast<std::int64_t>(QFile(QString::fromStdString(reportPath)).size());
  std::string chunk(64 * 1024, '\0');
  {
    std::FILE* file = std::fopen(reportPath.c_str(), "rb");
    const std::size_t got = file != nullptr ? std::fread(chunk.data(), 1, chunk.size(), file) : 0;
    if (file != nullptr) std::fclose(file);
    chunk.resize(std::max<std::size_t>(got, 1));
  }

  // Like the report, every timed plain write replaces a file of its size.
  if (!RawWrite(folder, chunk, bytes, true)) return 1;

  Timing reportTiming, rawTiming, rawNoSyncTiming;
  const auto perRun = [&](benchmark::State& state, std::int64_t units) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations() * units),
                                                  benchmark::Counter::kIsRate);
  };
  benchmark::RegisterBenchmark("report/cost_and_write", [&](benchmark::State& state) {
    Timed(state, reportTiming, [&] { return RunReport(rows, folder); });
    perRun(state, rows);
  })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("raw/fwrite_fsync_rename", [&](benchmark::State& state) {
    Timed(state, rawTiming, [&] { return RawWrite(folder, chunk, bytes, true); });
    perRun(state, rows);
  })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("raw/fwrite_no_fsync", [&](benchmark::State& state) {
    Timed(state, rawNoSyncTiming, [&] { return RawWrite(folder, chunk, bytes, false); });
    perRun(state, rows);
  })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

  int restArgc = static_cast<int>(rest.size());
  benchmark::Initialize(&restArgc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double mb = static_cast<double>(bytes) / 1e6;
  const auto line = [&](const char* name, const Timing& t) {
    std::printf("%-34s %9.0f rows/s %8.1f MB/s  (best of 5: %.3f s)\n", name, static_cast<double>(rows) / t.bestSeconds,
                mb / t.bestSeconds, t.bestSeconds);
  };
  std::printf("\n%lld rows, %.1f MB, in %s\n", static_cast<long long>(rows), mb, folder.c_str());
  line("report (cost, format, save)", reportTiming);
  line("raw (fwrite, fsync, rename)", rawTiming);
  line("raw (fwrite, no fsync)", rawNoSyncTiming);
  std::printf("report speed / raw speed: %.0f %% (with fsync), %.0f %% (without)\n",
              100.0 * rawTiming.bestSeconds / reportTiming.bestSeconds,
              100.0 * rawNoSyncTiming.bestSeconds / reportTiming.bestSeconds);
  std::printf("peak RSS: %ld KiB for 1000 rows, %ld KiB for %lld rows, difference %ld KiB\n", peakSmall, peakLarge,
              static_cast<long long>(rows), peakLarge - peakSmall);
  QFile::remove(QString::fromStdString(folder + "/raw.htm"));
  QFile::remove(QString::fromStdString(reportPath));
  return 0;
}
