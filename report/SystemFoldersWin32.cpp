// The system's own folders on Windows: the Windows folder and the Program
// Files folders, by the names this system gives them (they need not be on
// C:, nor in English). Each is asked of the shell as a known folder; where
// the shell has none, the environment variable of the same folder is used:
// a 32-bit program gets no known folder for the 64-bit Program Files, only
// %ProgramW6432%.
#include "report/ReportFolders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>

namespace report {
namespace {

struct SystemFolderName {
  const KNOWNFOLDERID* knownFolder;
  const wchar_t* variable;
};

constexpr SystemFolderName kSystemFolders[] = {
    {&FOLDERID_Windows, L"SystemRoot"},
    {&FOLDERID_ProgramFiles, L"ProgramFiles"},
    {&FOLDERID_ProgramFilesX86, L"ProgramFiles(x86)"},
    {&FOLDERID_ProgramFilesX64, L"ProgramW6432"},
};

std::wstring KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::wstring Variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

std::vector<ClosedFolder> SystemFolders() {
  std::vector<ClosedFolder> folders;
  for (const SystemFolderName& name : kSystemFolders) {
    std::wstring folder = KnownFolder(*name.knownFolder);
    if (folder.empty()) folder = Variable(name.variable);
    const std::u8string utf8 = std::filesystem::path(folder).u8string();
    if (!folder.empty()) folders.push_back({std::string(utf8.begin(), utf8.end()), true});
  }
  return folders;
}

}  // namespace report
