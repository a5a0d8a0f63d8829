// The large cost sheet on Windows (run under Wine): the Calculate command's
// WriteCostSheet against a plain write of the same bytes into the same folder.
//
//   windows_sheet_bench.exe [--rows=N] [--runs=K] [--dir=FOLDER]
//
// The order is the window's start values with runs from 1 to N in steps of 1
// (default N = 1 000 000). FOLDER (UTF-8, default: newspaper-sheet-bench in
// the system's temporary folder) is created if missing and emptied of what
// this program wrote at the end. One untimed sheet first leaves "1.htm" there
// and gives the bytes the plain write writes: WriteFile in 1 MiB pieces into
// a new file, FlushFileBuffers, CloseHandle and MoveFileExW over an existing
// file of the same size (replace, write through), which is how the sheet is
// saved, minus the costing, the formatting and the browser's second name.
// Then K runs of each, taking turns (which goes first alternates); every
// sample, the medians, the spread and the ratio of the medians are printed.
// It asserts nothing about time.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cost/Imposition.h"
#include "cost/PriceList.h"
#include "bench/BenchOrders.h"
#include "report/Calculation.h"
#include "report/SheetThreads.h"
#include "report/CheckedOrder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::int64_t rows = 1'000'000;
  int runs = 7;
  std::optional<fs::path> folder;
};

std::optional<std::int64_t> WholeNumberAfter(std::string_view arg, std::string_view prefix) {
  if (!arg.starts_with(prefix)) return std::nullopt;
  const std::string digits(arg.substr(prefix.size()));
  char* end = nullptr;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  if (digits.empty() || *end != '\0' || value < 1) return std::nullopt;
  return value;
}

fs::path FromUtf8(std::string_view text) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (const auto rows = WholeNumberAfter(arg, "--rows=")) {
      options.rows = *rows;
    } else if (const auto runs = WholeNumberAfter(arg, "--runs=")) {
      options.runs = static_cast<int>(std::min<std::int64_t>(*runs, 1000));
    } else if (arg.starts_with("--dir=") && arg.size() > 6) {
      options.folder = FromUtf8(arg.substr(6));
    } else {
      std::fprintf(stderr, "usage: windows_sheet_bench [--rows=N] [--runs=K] [--dir=FOLDER]\n");
      return std::nullopt;
    }
  }
  return options;
}

// The runs start at 1.
constexpr std::int64_t kFirstRun = 1;

// The threads of the sheet, for the whole run, as the window has them for its
// life: a replaced sheet is closed while the next calculation goes on.
report::SheetThreads& Threads() {
  static report::SheetThreads threads;
  return threads;
}

// One save of the sheet through the command, its path on success.
std::optional<fs::path> WriteSheet(const report::CheckedOrder& order, const fs::path& folder) {
  cost::PriceListEntry entry;
  fs::path handed;
  fs::path sheet;
  {
    const auto saved = report::WriteCostSheet(Threads(), order, report::ReportFolders{{ToUtf8(folder)}}, entry);
    if (!saved) {
      std::fprintf(stderr, "the sheet failed: problem %d, %s\n", static_cast<int>(saved.error().problem),
                   saved.error().detail.c_str());
      return std::nullopt;
    }
    handed = FromUtf8(saved->handed.path());
    sheet = FromUtf8(saved->path);
  }
  // No browser reads it; once the sheet has let its second name go, that
  // name goes at once rather than at the next save.
  std::error_code ignored;
  fs::remove(handed, ignored);
  return sheet;
}

// WriteFile in 1 MiB pieces into a new file beside `target`, FlushFileBuffers,
// CloseHandle, then MoveFileExW over `target`.
bool PlainWrite(const fs::path& target, const std::string& bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  const fs::path temporary = target.parent_path() / "plain.tmp";
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t at = 0; at < bytes.size() && ok;) {
    DWORD written = 0;
    const auto piece = static_cast<DWORD>(std::min(kPiece, bytes.size() - at));
    ok = WriteFile(file, bytes.data() + at, piece, &written, nullptr) && written > 0;
    at += written;
  }
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  return ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

struct Samples {
  std::vector<double> seconds;
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
  }
  double Least() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Most() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

template <typename Work>
bool Time(Samples& samples, const Work& work) {
  const Clock::time_point start = Clock::now();
  if (!work()) return false;
  samples.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  return true;
}

void Print(const char* name, const Samples& samples, std::int64_t rows) {
  std::printf("%-34s median %.3f s (%.0f ns/row), least %.3f, most %.3f; samples", name, samples.Median(),
              samples.Median() * 1e9 / double(rows), samples.Least(), samples.Most());
  for (const double s : samples.seconds) std::printf(" %.3f", s);
  std::printf("\n");
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ReadOptions(argc, argv);
  if (!options) return 2;
  const fs::path folder = options->folder.value_or(fs::temp_directory_path() / "newspaper-sheet-bench");
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", ToUtf8(folder).c_str(), error.message().c_str());
    return 1;
  }
  const auto order = report::CheckOrder(bench::OrderOfRows(kFirstRun, options->rows));
  if (!order) {
    std::fprintf(stderr, "order refused: problem %d, %s\n", static_cast<int>(order.error().problem),
                 order.error().detail.c_str());
    return 1;
  }

  // Both replace a file of the sheet's size, as a calculation after the
  // first one does.
  const auto sheet = WriteSheet(*order, folder);
  if (!sheet) return 1;
  const std::string bytes = ReadBytes(*sheet);
  const fs::path plainTarget = folder / "plain.htm";
  if (!PlainWrite(plainTarget, bytes)) {
    std::fprintf(stderr, "the plain write failed: error %lu\n", GetLastError());
    return 1;
  }
  std::printf("rows: %lld, sheet: %zu bytes, folder: %s, runs: %d each, interleaved\n",
              static_cast<long long>(options->rows), bytes.size(), ToUtf8(folder).c_str(), options->runs);

  Samples sheetTimes;
  Samples plainTimes;
  const auto timeSheet = [&] { return Time(sheetTimes, [&] { return WriteSheet(*order, folder).has_value(); }); };
  const auto timePlain = [&] { return Time(plainTimes, [&] { return PlainWrite(plainTarget, bytes); }); };
  for (int run = 0; run < options->runs; ++run) {
    const bool sheetFirst = run % 2 == 0;
    if (!(sheetFirst ? timeSheet() && timePlain() : timePlain() && timeSheet())) {
      std::fprintf(stderr, "run %d failed: error %lu\n", run + 1, GetLastError());
      return 1;
    }
  }
  Print("sheet (WriteCostSheet)", sheetTimes, options->rows);
  Print("WriteFile + Flush + MoveFileEx", plainTimes, options->rows);
  std::printf("ratio of the medians: %.2f\n", sheetTimes.Median() / plainTimes.Median());

  fs::remove(*sheet, error);
  fs::remove(plainTarget, error);
  fs::remove(folder, error);  // only if nothing else is left in it
  return 0;
}
