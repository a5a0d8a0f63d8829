#include "report/ReportFolders.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace report {
namespace {

// Folder names are UTF-8 on every system.
std::filesystem::path FolderPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).lexically_normal();
}

bool SameName(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(_WIN32)
  // The file system's own comparison: ordinal, upper-cased, whatever the
  // user's language.
  const std::wstring& x = a.native();
  const std::wstring& y = b.native();
  return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
         CSTR_EQUAL;
#else
  return a == b;
#endif
}

}  // namespace

bool IsFolderUnder(std::string_view folder, std::string_view top) {
  const std::filesystem::path path = FolderPath(folder);
  const std::filesystem::path topPath = FolderPath(top);
  if (!path.is_absolute() || !topPath.is_absolute()) return false;
  // Compared by whole names: "/usr" holds "/usr/bin", not "/usrdata".
  auto pathName = path.begin();
  for (const std::filesystem::path& name : topPath) {
    if (name.empty()) continue;  // the empty last name of "/usr/"
    if (pathName == path.end() || !SameName(*pathName, name)) return false;
    ++pathName;
  }
  return true;
}

bool IsInClosedFolder(std::string_view folder, const std::vector<ClosedFolder>& closed) {
  for (const ClosedFolder& top : closed) {
    // A folder closed without its subfolders is only itself.
    if (IsFolderUnder(folder, top.path) && (top.withSubfolders || IsFolderUnder(top.path, folder))) return true;
  }
  return false;
}

bool IsSystemFolder(std::string_view folder) { return IsInClosedFolder(folder, SystemFolders()); }

ReportFolders ReportFoldersFor(const std::string& programFolder, const std::string& userDataFolder) {
  ReportFolders folders;
  folders.closed = SystemFolders();
  if (!programFolder.empty() && !IsSystemFolder(programFolder)) folders.candidates.push_back(programFolder);
  if (!userDataFolder.empty()) folders.candidates.push_back(userDataFolder);
  return folders;
}

}  // namespace report
