#include "report/ReportFolders.h"

#include <filesystem>

namespace report {
namespace {

constexpr std::string_view kSystemFolders[] = {"/usr", "/bin", "/sbin", "/lib", "/opt", "/etc"};

}  // namespace

bool IsSystemFolder(std::string_view folder) {
  const std::filesystem::path path = std::filesystem::path(std::string(folder)).lexically_normal();
  if (!path.is_absolute()) return false;
  for (std::string_view system : kSystemFolders) {
    // Compared by whole names: "/usr" holds "/usr/bin", not "/usrdata".
    const std::filesystem::path top(std::string{system});
    auto pathName = path.begin();
    bool under = true;
    for (auto name = top.begin(); name != top.end(); ++name, ++pathName) {
      if (pathName == path.end() || *pathName != *name) {
        under = false;
        break;
      }
    }
    if (under) return true;
  }
  return false;
}

ReportFolders ReportFoldersFor(const std::string& programFolder, const std::string& userDataFolder) {
  ReportFolders folders;
  if (!programFolder.empty() && !IsSystemFolder(programFolder)) folders.candidates.push_back(programFolder);
  if (!userDataFolder.empty()) folders.candidates.push_back(userDataFolder);
  return folders;
}

}  // namespace report
