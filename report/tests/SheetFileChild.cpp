// A writer of the cost sheet in a process of its own, for the save tests:
//   SheetFileChild write FOLDER BYTE COUNT   waits for a line on stdin, then
//       saves COUNT copies of BYTE as "1.htm" and prints the handed path,
//       followed by " (entry not synced)" when the folder's sync failed,
//       and holds the handed sheet, as for its browser, until its stdin ends;
//   SheetFileChild hang FOLDER               starts a save, prints "ready"
//       and waits to be killed;
//   SheetFileChild give-up FOLDER GATE       starts a save and gives up its
//       sync once "<GATE>.entered" exists, prints "gave up" or the error and
//       whether GATE is still there, waits for a line on stdin, then saves
//       "again" and prints the handed path.
#include <unistd.h>

#include <string_view>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "report/SheetFile.h"
#include "report/SheetThreads.h"

namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

int Fail(const report::SheetFileError& error) {
  std::cout << "error " << static_cast<int>(error.problem) << ' ' << error.reason << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  report::JobThread disk;  // outlives the files made here
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const std::string folder = argv[2];
  if (mode == "write" && argc == 5) {
    std::string go;
    std::getline(std::cin, go);
    auto file = report::SheetFile::Create(disk, folder, "1.htm");
    if (!file) return Fail(file.error());
    const std::string piece(kPieceBytes, argv[3][0]);
    for (std::size_t left = std::strtoull(argv[4], nullptr, 10); left > 0;) {
      const std::size_t size = left < piece.size() ? left : piece.size();
      auto written = file->Write(std::string_view(piece).substr(0, size));
      if (!written) return Fail(written.error());
      left -= size;
    }
    auto handed = file->Commit();
    if (!handed) return Fail(handed.error());
    std::cout << handed->path() << (handed->entrySynced() ? "" : " (entry not synced)") << std::endl;
    std::getline(std::cin, go);
    return 0;
  }
  if (mode == "give-up" && argc == 4) {
    const std::string gate = argv[3];
    {
      auto file = report::SheetFile::Create(disk, folder, "1.htm");
      if (!file) return Fail(file.error());
      if (!file->Write(std::string(kPieceBytes, 'g'))) return 1;
      auto synced = file->Sync([&] { return access((gate + ".entered").c_str(), F_OK) != 0; });
      if (synced || synced.error().problem != report::SheetFileProblem::SyncAbandoned) {
        std::cout << "synced" << std::endl;
        return 1;
      }
    }
    std::cout << "gave up" << (access(gate.c_str(), F_OK) == 0 ? " while syncing" : "") << std::endl;
    std::string go;
    std::getline(std::cin, go);
    auto file = report::SheetFile::Create(disk, folder, "1.htm");
    if (!file) return Fail(file.error());
    if (!file->Write("again")) return 1;
    if (auto synced = file->Sync([] { return true; }); !synced) return Fail(synced.error());
    auto handed = file->Commit();
    if (!handed) return Fail(handed.error());
    std::cout << handed->path() << std::endl;
    return 0;
  }
  if (mode == "hang") {
    auto file = report::SheetFile::Create(disk, folder, "1.htm");
    if (!file) return Fail(file.error());
    if (!file->Write(std::string(kPieceBytes, 'h'))) return 1;
    std::cout << "ready" << std::endl;
    for (;;) pause();
  }
  return 2;
}
