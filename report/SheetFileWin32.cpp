// The sheet's save on Windows: CreateFileW of a new temporary beside the
// sheet, FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH. Paths are UTF-8 inside and wide at each call, so any
// folder name works.
//
// A link named "1.htm" (a reparse point that stands for another name, such as
// a symbolic link) is deleted, which removes the link and not what it points
// to, before the new sheet takes its name; other reparse points are replaced
// like any file; a folder or a folder link of that name refuses the save.
//
// The folder is opened as itself (a link in its place refuses the save) and
// held without delete sharing, so it can be neither moved nor removed while
// the save works in it; it is judged against the closed folders by the name
// the file system gives the open folder, not by the name that led there. The writer opens its
// temporary without delete sharing, so no other program can remove it while
// it writes; a leftover temporary is removed once it is old enough that its
// writer is gone.
//
// A handed sheet ".1.htm.<random>.htm" is held by its hold ".1.htm.<random>.tmp",
// an empty file opened without delete sharing and deleted when its handle
// closes, which Windows does for a program that is killed too. The next save
// removes a handed sheet whose hold is gone, at once. The handed sheet itself
// is not held open: it is a hard link of the new "1.htm", and a file that is
// open can't be replaced by a rename (MS-FSCC, FileRenameInformation: the
// target file was open), so a handle on it would stop every later save of
// "1.htm", this program's and any other's in the folder. The hold has the
// temporaries' pattern, so a hold left on disk when the whole system stopped
// goes as an old temporary.
//
// A flush the caller stops waiting for ends on the disk thread, which closes
// and deletes the dropped temporary after it.
#include "report/SheetFile.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "report/ReportFolders.h"
#include "report/SheetFileNames.h"
#include "report/SheetThreads.h"

namespace report {
namespace {

// A save's named files younger than this are left alone: a writer between
// closing its temporary and renaming it, or a browser still reading.
constexpr std::uint64_t kAbandonedAge100ns = 10ull * 60 * 10'000'000;  // ten minutes
// WriteFile takes at most this many bytes a call.
constexpr std::size_t kWriteBytes = 1u << 30;

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const wchar_t* wide, int length) {
  if (length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? Utf8(text, static_cast<int>(length)) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

struct ErrorCause {
  DWORD error;
  WriteTrouble cause;
};

constexpr ErrorCause kErrorCauses[] = {
    {ERROR_DISK_FULL, WriteTrouble::DiskFull},       {ERROR_HANDLE_DISK_FULL, WriteTrouble::DiskFull},
    {ERROR_WRITE_PROTECT, WriteTrouble::Refused},   {ERROR_ACCESS_DENIED, WriteTrouble::Refused},
};

WriteTrouble CauseOf(DWORD error) {
  for (const ErrorCause& entry : kErrorCauses) {
    if (entry.error == error) return entry.cause;
  }
  return WriteTrouble::Other;
}

// The folder open as `folder` by the name the file system gives it, without
// the "\\?\" prefix; empty when it gives none.
std::string FinalName(HANDLE folder) {
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(folder, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  if (length >= name.size()) {
    name.resize(length + 1);
    length = GetFinalPathNameByHandleW(folder, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  }
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  if (name.starts_with(kUncPrefix)) name.replace(0, kUncPrefix.size(), L"\\\\");
  else if (name.starts_with(kPrefix)) name.erase(0, kPrefix.size());
  return Utf8(name.c_str(), static_cast<int>(name.size()));
}

// The folder itself, never what a link in its place points to. Held without
// delete sharing, it can't be moved or removed while the save works in it.
HANDLE OpenFolder(const std::wstring& folder, DWORD flags) {
  return CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// Makes the missing folder and its parents unless the nearest parent that is
// there lies in a closed folder; true when the folder is there afterwards,
// `inClosed` set when a closed folder refused it.
bool MakeFolder(const std::wstring& folder, const std::vector<ClosedFolder>& closed, bool& inClosed) {
  std::filesystem::path there = std::filesystem::path(folder).lexically_normal();
  std::error_code error;
  while (!there.empty() && !std::filesystem::exists(there, error) && there.has_relative_path()) {
    there = there.parent_path();
  }
  const HANDLE parent = OpenFolder(there.wstring(), 0);
  if (parent == INVALID_HANDLE_VALUE) return false;
  inClosed = IsInClosedFolder(FinalName(parent), closed);
  CloseHandle(parent);
  if (inClosed) return false;
  std::filesystem::create_directories(std::filesystem::path(folder), error);
  return !error;
}

constexpr DWORD kNameTaken = ERROR_FILE_EXISTS;

// The error of the create that just failed; a name that is taken, either way
// it is said, as kNameTaken.
DWORD CreateError() {
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS ? kNameTaken : error;
}

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// True when the entry at `path`, seen without following it, is a reparse
// point standing for another name (a symbolic link, a junction). An entry
// that can't be looked at counts as one.
bool IsLinkEntry(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  // dwReserved0 holds the reparse tag of a reparse point.
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(found.dwReserved0);
}

std::uint64_t Ticks(FILETIME time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// A hold's name has the temporaries' suffix.
constexpr std::string_view kHoldSuffix = ".tmp";

// The hold of the handed sheet `handedName`: the same random part.
std::string HoldName(std::string_view handedName, std::string_view fileName) {
  return std::string(handedName.substr(0, SaveNamePrefix(fileName).size() + kRandomLength)).append(kHoldSuffix);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The hold of a handed sheet: made before the sheet's name, so a cleaner that
// sees the name sees the hold until it is let go.
HANDLE OpenHold(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

void RemoveAbandoned(const std::string& folder, std::string_view fileName) {
  // Every name either pattern can give; IsSaveLeftoverName then picks them.
  const std::wstring pattern = Wide(JoinPath(folder, SaveNamePrefix(fileName).append(1, '*')));
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME nowTime{};
  GetSystemTimeAsFileTime(&nowTime);
  const std::uint64_t now = Ticks(nowTime);
  do {
    const std::string name = Utf8(found.cFileName, static_cast<int>(wcslen(found.cFileName)));
    const bool plainFile = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (!plainFile || !IsSaveLeftoverName(name, fileName)) continue;
    const std::uint64_t written = Ticks(found.ftLastWriteTime);
    // A handed sheet goes once its hold is gone, a temporary once it is old.
    const bool abandoned = name.ends_with(kHoldSuffix) ? now > written && now - written >= kAbandonedAge100ns
                                                       : !Exists(Wide(JoinPath(folder, HoldName(name, fileName))));
    // Fails while a writer still has it open.
    if (abandoned) DeleteFileW(Wide(JoinPath(folder, name)).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

struct SheetFile::State {
  JobThread* disk = nullptr;
  std::string folder;
  std::string fileName;
  std::string target;
  HANDLE folderHandle = INVALID_HANDLE_VALUE;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temporaryPath{};  // empty once the sheet took its name
  HANDLE hold = INVALID_HANDLE_VALUE;  // of the handed sheet, until it is handed
  bool flushGivenUp = false;  // a flush of `file` the caller stopped waiting for runs on the disk thread

  ~State() {
    CloseHold();
    // The temporary can be deleted only once it is closed.
    auto drop = [file = file, path = temporaryPath] {
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      if (!path.empty()) DeleteFileW(path.c_str());
    };
    if (flushGivenUp) disk->Post(drop);  // after the flush
    if (!flushGivenUp) drop();
    if (folderHandle != INVALID_HANDLE_VALUE) CloseHandle(folderHandle);
  }

  void CloseHold() {
    if (hold != INVALID_HANDLE_VALUE) CloseHandle(hold);
    hold = INVALID_HANDLE_VALUE;
  }

  SheetFileError Error(SheetFileProblem problem, std::string reason) const {
    return SheetFileError{folder, problem, std::move(reason)};
  }
  SheetFileError Error(SheetFileProblem problem, DWORD error) const {
    return SheetFileError{folder, problem, Reason(error), CauseOf(error)};
  }
  SheetFileError NameIsFolder() const { return Error(SheetFileProblem::NameIsFolder, fileName + " is a folder"); }
};

void HandedSheet::Release() {  // the hold goes with its handle
  if (lockHandle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(std::exchange(lockHandle_, -1)));
}

SheetFile::SheetFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
SheetFile::SheetFile(SheetFile&& other) noexcept = default;
SheetFile& SheetFile::operator=(SheetFile&& other) noexcept = default;
SheetFile::~SheetFile() = default;

const std::string& SheetFile::targetPath() const { return state_->target; }

cost::Result<SheetFile, SheetFileError> SheetFile::Create(JobThread& disk, const std::string& folder,
                                                         std::string_view fileName,
                                                         const std::vector<ClosedFolder>& closed,
                                                         MissingFolder missing) {
  auto state = std::unique_ptr<State>(new State{&disk, folder, std::string(fileName), JoinPath(folder, fileName)});
  const std::wstring folderWide = Wide(folder);
  if (folderWide.empty()) return cost::Fail(state->Error(SheetFileProblem::FolderUnusable, "not a folder name"));
  bool inClosed = false;
  if (missing == MissingFolder::Make && GetFileAttributesW(folderWide.c_str()) == INVALID_FILE_ATTRIBUTES &&
      !MakeFolder(folderWide, closed, inClosed) && inClosed) {
    return cost::Fail(state->Error(SheetFileProblem::InClosedFolder, "a system folder"));
  }
  state->folderHandle = OpenFolder(folderWide, FILE_FLAG_OPEN_REPARSE_POINT);
  BY_HANDLE_FILE_INFORMATION folderInfo{};
  if (state->folderHandle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(state->folderHandle, &folderInfo)) {
    return cost::Fail(state->Error(SheetFileProblem::FolderUnusable, GetLastError()));
  }
  if ((folderInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (folderInfo.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return cost::Fail(state->Error(SheetFileProblem::FolderUnusable, "not a folder, or a link in a folder's place"));
  }
  if (IsInClosedFolder(FinalName(state->folderHandle), closed)) {
    return cost::Fail(state->Error(SheetFileProblem::InClosedFolder, "a system folder"));
  }

  RemoveAbandoned(folder, fileName);

  if (IsFolder(GetFileAttributesW(Wide(state->target).c_str()))) return cost::Fail(state->NameIsFolder());

  const DWORD error = TakeNewName(TemporarySheetName, fileName, kNameTaken, [&](const std::string& name) {
    std::wstring path = Wide(JoinPath(folder, name));
    // No delete sharing: nobody removes it while it is written.
    state->file =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (state->file == INVALID_HANDLE_VALUE) return CreateError();
    state->temporaryPath = std::move(path);
    return DWORD{ERROR_SUCCESS};
  });
  if (error != ERROR_SUCCESS) return cost::Fail(state->Error(SheetFileProblem::CannotCreate, error));
  return SheetFile(std::move(state));
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Write(std::string_view bytes) {
  for (std::string_view left = bytes; !left.empty();) {
    const DWORD piece = static_cast<DWORD>(left.size() < kWriteBytes ? left.size() : kWriteBytes);
    DWORD written = 0;
    if (!WriteFile(state_->file, left.data(), piece, &written, nullptr) || written == 0) {
      return cost::Fail(state_->Error(SheetFileProblem::WriteFailed, GetLastError()));
    }
    left.remove_prefix(written);
  }
  return SheetWritten{};
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Sync(const std::function<bool()>& keepWaiting) {
  const auto flush = [file = state_->file] { return FlushFileBuffers(file) ? DWORD{ERROR_SUCCESS} : GetLastError(); };
  const std::optional<DWORD> error = WaitWhile(*state_->disk, flush, keepWaiting);
  state_->flushGivenUp |= !error;
  if (!error) return cost::Fail(state_->Error(SheetFileProblem::SyncAbandoned, "the sync was given up"));
  if (*error != ERROR_SUCCESS) return cost::Fail(state_->Error(SheetFileProblem::SyncFailed, *error));
  return SheetWritten{};
}

cost::Result<HandedSheet, SheetFileError> SheetFile::Commit() {
  const std::unique_ptr<State> state = std::move(state_);
  const auto fail = [&](SheetFileProblem problem, DWORD error) { return cost::Fail(state->Error(problem, error)); };

  if (!FlushFileBuffers(state->file)) return fail(SheetFileProblem::SyncFailed, GetLastError());
  CloseHandle(std::exchange(state->file, INVALID_HANDLE_VALUE));

  // The name handed to the browser: a hard link of the new sheet, or a copy
  // where the file system has none (FAT).
  std::string handedName;
  std::wstring handedPath;
  const DWORD handError = TakeNewName(HandedSheetName, state->fileName, kNameTaken, [&](std::string name) {
    handedName = std::move(name);
    handedPath = Wide(JoinPath(state->folder, handedName));
    state->CloseHold();
    state->hold = OpenHold(Wide(JoinPath(state->folder, HoldName(handedName, state->fileName))));
    if (state->hold == INVALID_HANDLE_VALUE) return CreateError();
    if (CreateHardLinkW(handedPath.c_str(), state->temporaryPath.c_str(), nullptr)) return DWORD{ERROR_SUCCESS};
    if (CreateError() == kNameTaken) return kNameTaken;
    return CopyFileW(state->temporaryPath.c_str(), handedPath.c_str(), TRUE) ? DWORD{ERROR_SUCCESS} : CreateError();
  });
  if (handError != ERROR_SUCCESS) return fail(SheetFileProblem::CannotCreate, handError);
  const auto dropHanded = [&](SheetFileError error) {
    DeleteFileW(handedPath.c_str());
    return cost::Fail(std::move(error));
  };

  const std::wstring target = Wide(state->target);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (IsFolder(attributes)) return dropHanded(state->NameIsFolder());
  // MoveFileExW's documentation does not say whether it replaces a symbolic
  // link named like the sheet or writes through it to the link's target, and
  // ReplaceFileW opens the replaced name without FILE_FLAG_OPEN_REPARSE_POINT,
  // which reaches the target. DeleteFileW is documented to remove the link
  // itself, so a link goes first: should the replace then fail, only the link
  // is lost, never what it points to. Any other reparse point (a cloud file's
  // placeholder, a deduplicated file) holds the earlier sheet itself and stays
  // until MoveFileExW replaces it.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      IsLinkEntry(target) && !DeleteFileW(target.c_str())) {
    return dropHanded(state->Error(SheetFileProblem::ReplaceFailed, GetLastError()));
  }
  if (!MoveFileExW(state->temporaryPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return dropHanded(state->Error(SheetFileProblem::ReplaceFailed, GetLastError()));
  }
  state->temporaryPath.clear();
  // The folder, held since the start, is still where its name says.
  const auto hold = reinterpret_cast<std::intptr_t>(std::exchange(state->hold, INVALID_HANDLE_VALUE));
  return HandedSheet(state->folder, handedName, hold);
}

}  // namespace report
