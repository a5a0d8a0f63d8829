// The native side of bench/web/measure-web.mjs: the sheet of the order of
// `rows` runs (bench/BenchOrders.h) made by the native engine, timed `repeats`
// times each in two ways: into memory through the module's own pipe with
// every chunk dropped (what the page's engine does, without the page), and
// saved as "1.htm" by the desktop program's command into a fresh folder.
// Prints one line of JSON: {"bytes": N, "produceMs": [...], "saveMs": [...]}.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchOrders.h"
#include "report/Calculation.h"
#include "report/SheetProducer.h"
#include "web/engine/PageChunks.h"

namespace {

std::size_t bytesHanded = 0;
bool Drop(const char*, std::size_t size) {
  bytesHanded += size;
  return true;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A JSON list's next number.
void Append(std::string& list, double ms) {
  if (!list.empty()) list += ',';
  list += std::to_string(ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web_sheet_native ROWS REPEATS\n");
    return 2;
  }
  const std::int64_t rows = std::atoll(argv[1]);
  const int repeats = std::atoi(argv[2]);
  const auto order = report::CheckOrder(bench::OrderOfRows(1, rows));
  if (!order) return 1;
  std::string folder = (std::filesystem::temp_directory_path() / "web-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;

  std::string produce, save;
  report::SheetThreads threads;
  for (int i = 0; i < repeats; ++i) {
    cost::PriceListEntry entry;
    bytesHanded = 0;
    auto start = std::chrono::steady_clock::now();
    web::PageChunks chunks(Drop, 1024 * 1024);
    if (report::ProduceSheet(chunks, *order, entry, {})) return 1;
    Append(produce, MsSince(start));

    start = std::chrono::steady_clock::now();
    if (!report::WriteCostSheet(threads, *order, report::ReportFolders{{folder}}, entry)) return 1;
    Append(save, MsSince(start));
  }
  std::filesystem::remove_all(folder);
  std::printf("{\"bytes\": %zu, \"produceMs\": [%s], \"saveMs\": [%s]}\n", bytesHanded, produce.c_str(), save.c_str());
  return 0;
}
