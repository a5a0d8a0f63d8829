// The desktop program's sheet for the page's tests: checks the order given as
// one text per field of the order form, in its order (order::kFields),
// writes its "1.htm" as the desktop does, into a fresh folder under the
// system's temporary folder, and copies the bytes to the standard output.
// A refused order prints "refused <field> <problem>" and exits with 3.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cost/PriceList.h"
#include "order/Fields.h"
#include "report/Calculation.h"
#include "report/CheckedOrder.h"

int main(int argc, char** argv) {
  if (argc != static_cast<int>(order::kFieldCount) + 1) {
    std::cerr << "usage: sheet_oracle TEXT... (one per field of the order form)\n";
    return 2;
  }
  report::OrderTexts texts;
  for (std::size_t i = 0; i < order::kFieldCount; ++i) texts.*order::kFields[i].text = argv[i + 1];

  auto checked = report::CheckOrder(texts);
  const auto refuse = [](const report::CalcError& error) {
    std::cout << "refused " << (error.field ? static_cast<int>(*error.field) : -1) << ' '
              << static_cast<int>(error.problem) << '\n';
    return 3;
  };
  if (!checked) return refuse(checked.error());

  std::string folder = (std::filesystem::temp_directory_path() / "sheet-oracle-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  int status = 0;
  {
    report::SheetThreads threads;
    cost::PriceListEntry entry;
    const auto saved = report::WriteCostSheet(threads, *checked, report::ReportFolders{{folder}}, entry);
    if (!saved) {
      status = refuse(saved.error());
    } else {
      // Copied as it is read: a sheet may be larger than memory holds.
      std::ifstream sheet(saved->path, std::ios::binary);
      std::cout << sheet.rdbuf();
    }
  }
  std::filesystem::remove_all(folder);
  return status;
}
