// The sheet's save on Windows: CreateFileW of a new temporary beside the
// sheet, FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH. Paths are UTF-8 inside and wide at each call, so any
// folder name works.
//
// A link named "1.htm" (a reparse point that stands for another name, such as
// a symbolic link) is deleted, which removes the link and not what it points
// to, before the new sheet takes its name; other reparse points are replaced
// like any file; a folder or a folder link of that name refuses the save.
// Wine shows a host's link to a file as the file itself, and deletes what it
// points to: nothing is ever deleted by a name that leads elsewhere.
//
// The folder is opened as itself (a link in its place refuses the save) and
// held without delete sharing, so it can be neither moved nor removed while
// the save works in it; it is judged against the closed folders by the name
// the file system gives the open folder, not by the name that led there.
//
// Every named file of the save is held from its creation by a handle of the
// save that shares no deletion with others: the temporary by its writer and,
// from the commit on, by a reading handle that lets the replace move it; the
// handed sheet by a reading handle that its HandedSheet keeps. The next save
// removes each file of the save's patterns that nobody has open any more (it
// can be opened sharing nothing), at once, also after its writer was killed:
// Windows closes a killed program's handles.
//
// The handed sheet ".1.htm.<random>.htm" is a hidden copy of the new sheet,
// not a second name of it: a file that is open can't be replaced by a rename
// (MS-FSCC, FileRenameInformation: the target file was open), so a browser
// holding a second name of "1.htm" would stop every later save, while holding
// a copy stops none. A save that can't replace "1.htm" because another
// program has it open says so.
//
// The earlier sheet, when it is the save's own (a regular file of one name),
// gets a second, spare name before the replace, so the replace frees none of
// its blocks; the disk thread then frees them in steps and removes the spare.
// Under Wine the freeing runs inside the Wine server, which meanwhile answers
// no thread of any window: 20 ms for a sheet of 250 MB at once, 50 ms or more
// for one of 1.2 GB, against a fraction of a millisecond a step. Holding the
// earlier sheet open, as the POSIX save does, would stop the replace: neither
// Windows nor Wine replaces a file that is open. A spare that a crash left
// goes as a leftover; leftovers, such as the handed copy that the window let
// go, are freed in the same steps. They are taken at the save's start (opened
// sharing nothing, so only those nobody has open) and, where the disk has room
// for the new sheet and its copy, freed on the disk thread once the save ends,
// after the new sheet was handed: freed before the first row, a 1.2 GB
// leftover kept the sheet from the browser 0.6 to 0.8 s longer under Wine,
// and freed beside the rows each step waited for the disk, and the window's
// requests with it (up to 56 ms). A disk short of room frees them first.
//
// A flush the caller stops waiting for ends on the disk thread, which closes
// and deletes the dropped temporary after it.
#include "report/SheetFile.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "report/ReportFolders.h"
#include "report/SheetFileNames.h"
#include "report/SheetFileWin32Calls.h"
#include "report/SheetThreads.h"

namespace report {

SheetFileCalls& SheetFileSystemCalls() {
  static SheetFileCalls calls;
  return calls;
}

namespace {

// WriteFile takes at most this many bytes a call.
constexpr std::size_t kWriteBytes = 1u << 30;
// The handed copy is read from the new sheet in pieces of this size.
constexpr DWORD kCopyBytes = 1u << 20;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A hold lets others read and write the file, never remove it.
constexpr DWORD kShareAllButDeletion = FILE_SHARE_READ | FILE_SHARE_WRITE;
// A large file's blocks are freed this many bytes at a time, each step a
// request of its own, with a pause after each, so that the Wine server is
// free for other requests most of the time: a window that shows or hides a
// dialog sends it about a hundred, each of which waited for a step in turn
// (16 MB steps without pauses took 1.3 to 2 ms each, and such a repaint
// waited up to 130 ms). A file of 1.2 GB is freed in 0.6 to 0.8 s under Wine.
constexpr std::int64_t kFreeStepBytes = std::int64_t{4} << 20;
constexpr DWORD kFreePauseMs = 1;  // with the timer's period set to 1 ms: Windows' default is 15.6
// A save puts two files of the sheet's size on the disk, the new sheet and
// its handed copy; the size is an estimate, so each gets an eighth more, and
// the disk keeps this much besides.
constexpr std::uint64_t kSheetCopies = 2;
constexpr std::uint64_t kEstimateShare = 8;
constexpr std::uint64_t kSpareRoomBytes = std::uint64_t{64} << 20;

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

// True when the folder's own entry is a link, looked at without following
// it. Wine shows a host's link to a folder so, with no reparse tag, and opens
// the folder it points to even when asked for the link itself.
bool FolderNamedByLink(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(folder.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;  // a drive's root
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (found.dwReserved0 == 0 || IsReparseTagNameSurrogate(found.dwReserved0));
}

bool SameName(const std::string& a, const std::string& b) {
  const std::wstring wideA = Wide(a);
  const std::wstring wideB = Wide(b);
  return !wideA.empty() && CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

// Opens the file `name` of the folder whose final name is `folderFinal` to
// remove it. With `share` 0 the open fails while anyone has the file open to
// read, write or remove it. Only a handle of the name's own file is given,
// never one of a file a link led to.
HANDLE OpenToRemove(const std::string& folderFinal, const std::string& folder, const std::string& name, DWORD share,
                    DWORD access = 0) {
  const HANDLE file = CreateFileW(Wide(JoinPath(folder, name)).c_str(), DELETE | access, share, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  if (!folderFinal.empty() && SameName(FinalName(file), JoinPath(folderFinal, name))) return file;
  CloseHandle(file);
  return INVALID_HANDLE_VALUE;
}

// Removes the file open as `file` when its handle closes.
void RemoveOnClose(HANDLE file) {
  FILE_DISPOSITION_INFO dispose{TRUE};
  SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
  CloseHandle(file);
}

// Removes the name's own file, never what a link leads to (Wine's
// DeleteFileW removes that); `share` as for OpenToRemove.
void RemoveName(const std::string& folderFinal, const std::string& folder, const std::string& name, DWORD share) {
  if (const HANDLE file = OpenToRemove(folderFinal, folder, name, share); file != INVALID_HANDLE_VALUE) {
    RemoveOnClose(file);
  }
}

// Frees the blocks of `file`, open to write and remove, a step at a time from
// its end, then removes it. A file with another name only loses this one:
// its bytes belong to that name too.
void FreeAndRemove(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER size{};
  if (GetFileInformationByHandle(file, &info) && info.nNumberOfLinks == 1 && GetFileSizeEx(file, &size) &&
      size.QuadPart > kFreeStepBytes) {
    const bool finePauses = timeBeginPeriod(kFreePauseMs) == TIMERR_NOERROR;
    for (LARGE_INTEGER end = size; end.QuadPart > 0;) {
      end.QuadPart = end.QuadPart > kFreeStepBytes ? end.QuadPart - kFreeStepBytes : 0;
      if (!SetFilePointerEx(file, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) break;
      if (end.QuadPart > 0) Sleep(kFreePauseMs);
    }
    if (finePauses) timeEndPeriod(kFreePauseMs);
  }
  RemoveOnClose(file);
}

// Frees the blocks of the spare name of a replaced sheet a step at a time,
// then removes it. A spare someone else has open, or whose file has another
// name, only loses its name.
void FreeSpare(const std::string& folderFinal, const std::string& folder, const std::string& name) {
  const HANDLE file = OpenToRemove(folderFinal, folder, name, 0, GENERIC_WRITE);
  if (file == INVALID_HANDLE_VALUE) {
    RemoveName(folderFinal, folder, name, kShareAll);
    return;
  }
  FreeAndRemove(file);
}

// The leftovers of `fileName`'s saves that nobody has open, each open to
// write and remove, sharing nothing. A read-only one stays, as its removal
// would be refused.
std::vector<HANDLE> TakeAbandoned(const std::string& folderFinal, const std::string& folder, std::string_view fileName) {
  std::vector<HANDLE> taken;
  // Every name either pattern can give; IsSaveLeftoverName then picks them.
  const std::wstring pattern = Wide(JoinPath(folder, SaveNamePrefix(fileName).append(1, '*')));
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return taken;
  std::vector<std::string> names;
  do {
    const std::string name = Utf8(found.cFileName, static_cast<int>(wcslen(found.cFileName)));
    const bool plainFile = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plainFile && IsSaveLeftoverName(name, fileName)) names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::string& name : names) {
    if (const HANDLE file = OpenToRemove(folderFinal, folder, name, 0, GENERIC_WRITE); file != INVALID_HANDLE_VALUE) {
      taken.push_back(file);
    }
  }
  return taken;
}

// True when the disk of `folder` has room for a save of `sheetBytes` (0:
// unknown, no room assumed) beside what is on it now.
bool DiskHasRoom(const std::wstring& folder, std::int64_t sheetBytes) {
  ULARGE_INTEGER free{};
  if (sheetBytes <= 0 || !GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr)) return false;
  const auto sheet = static_cast<std::uint64_t>(sheetBytes);
  return free.QuadPart > kSpareRoomBytes &&
         (free.QuadPart - kSpareRoomBytes) / kSheetCopies >= sheet + sheet / kEstimateShare;
}

// Writes the whole of `bytes` through the calls in use: ERROR_SUCCESS, else
// the error.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
  for (std::string_view left = bytes; !left.empty();) {
    const DWORD piece = static_cast<DWORD>(left.size() < kWriteBytes ? left.size() : kWriteBytes);
    DWORD written = 0;
    if (!SheetFileSystemCalls().writeFile(file, left.data(), piece, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    left.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

// Copies the whole of `from`, from its start, into `to`.
DWORD CopyInto(HANDLE from, HANDLE to) {
  if (!SetFilePointerEx(from, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) return GetLastError();
  std::vector<char> buffer(kCopyBytes);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), kCopyBytes, &got, nullptr)) return GetLastError();
    if (got == 0) return ERROR_SUCCESS;
    if (const DWORD error = WriteAll(to, {buffer.data(), got}); error != ERROR_SUCCESS) return error;
  }
}

HANDLE OpenToRead(const std::wstring& path, DWORD share) {
  return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// True when another program has `target` open and shares no deletion.
bool HeldByAnother(const std::wstring& target) {
  const HANDLE probe =
      CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

struct SheetFile::State {
  JobThread* disk = nullptr;
  std::string folder;
  std::string fileName;
  std::string target;
  HANDLE folderHandle = INVALID_HANDLE_VALUE;
  std::string folderFinal{};  // the name the system gives the open folder
  // The writer's handle of the temporary; from the commit on, its hold.
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temporaryPath{};  // empty once the sheet took its name
  bool flushGivenUp = false;  // a flush of `file` the caller stopped waiting for runs on the disk thread
  std::vector<HANDLE> leftovers{};  // taken at the start, freed on the disk thread when the save ends

  ~State() {
    // The temporary can be deleted only once it is closed.
    auto drop = [file = file, path = temporaryPath] {
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      if (!path.empty()) DeleteFileW(path.c_str());
    };
    if (flushGivenUp) disk->Post(drop);  // after the flush
    if (!flushGivenUp) drop();
    // After the spare of a committed save, which is posted first.
    if (!leftovers.empty()) {
      disk->Post([taken = std::move(leftovers)] {
        for (const HANDLE file : taken) FreeAndRemove(file);
      });
    }
    if (folderHandle != INVALID_HANDLE_VALUE) CloseHandle(folderHandle);
  }

  SheetFileError Error(SheetFileProblem problem, std::string reason) const {
    return SheetFileError{folder, problem, std::move(reason)};
  }
  SheetFileError Error(SheetFileProblem problem, DWORD error, WriteTrouble cause) const {
    return SheetFileError{folder, problem, Reason(error), cause};
  }
  SheetFileError Error(SheetFileProblem problem, DWORD error) const { return Error(problem, error, CauseOf(error)); }
  SheetFileError NameIsFolder() const { return Error(SheetFileProblem::NameIsFolder, fileName + " is a folder"); }
};

namespace {

// The handed copy, held by `hold` once made.
struct HandedCopy {
  std::string name;
  std::wstring path;
  HANDLE hold = INVALID_HANDLE_VALUE;
};

// Copies the new sheet, open as `state.file`, under a new handed name.
cost::Result<HandedCopy, SheetFileError> MakeHandedCopy(const SheetFile::State& state) {
  HandedCopy copy;
  HANDLE writer = INVALID_HANDLE_VALUE;
  const DWORD nameError = TakeNewName(HandedSheetName, state.fileName, kNameTaken, [&](std::string name) {
    copy.name = std::move(name);
    copy.path = Wide(JoinPath(state.folder, copy.name));
    writer = SheetFileSystemCalls().createFile(copy.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_HIDDEN, nullptr);
    return writer == INVALID_HANDLE_VALUE ? CreateError() : DWORD{ERROR_SUCCESS};
  });
  if (nameError != ERROR_SUCCESS) return cost::Fail(state.Error(SheetFileProblem::CannotCreate, nameError));
  const DWORD copyError = CopyInto(state.file, writer);
  // The hold is opened before the writer closes, so the copy is never unheld.
  if (copyError == ERROR_SUCCESS) copy.hold = OpenToRead(copy.path, kShareAllButDeletion);
  const DWORD holdError = GetLastError();
  CloseHandle(writer);
  if (copy.hold == INVALID_HANDLE_VALUE) {
    DeleteFileW(copy.path.c_str());
    return cost::Fail(copyError != ERROR_SUCCESS ? state.Error(SheetFileProblem::WriteFailed, copyError)
                                                 : state.Error(SheetFileProblem::CannotCreate, holdError));
  }
  return copy;
}

// The error of a replace that failed; one that another program's open sheet
// caused says so.
SheetFileError ReplaceError(const SheetFile::State& state, DWORD error, const std::wstring& target) {
  const bool inUse = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && HeldByAnother(target);
  return state.Error(SheetFileProblem::ReplaceFailed, error, inUse ? WriteTrouble::SheetInUse : CauseOf(error));
}

// Gives the earlier sheet at `target` a spare name of the temporaries'
// pattern when it is a regular file of one name that nobody keeps from being
// removed (a spare of a file held so could not go again); the spare's name,
// else empty.
std::string MakeSpareName(const SheetFile::State& state, const std::wstring& target) {
  const HANDLE earlier = OpenToRemove(state.folderFinal, state.folder, state.fileName, kShareAll, FILE_READ_ATTRIBUTES);
  if (earlier == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ownFile = GetFileInformationByHandle(earlier, &info) && info.nNumberOfLinks == 1 &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  CloseHandle(earlier);
  if (!ownFile) return {};
  std::string spare;
  const DWORD error = TakeNewName(TemporarySheetName, state.fileName, kNameTaken, [&](std::string name) {
    spare = std::move(name);
    return CreateHardLinkW(Wide(JoinPath(state.folder, spare)).c_str(), target.c_str(), nullptr) ? DWORD{ERROR_SUCCESS}
                                                                                                 : CreateError();
  });
  return error == ERROR_SUCCESS ? spare : std::string();
}

}  // namespace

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
                                                         MissingFolder missing, std::int64_t sheetBytes) {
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
      (folderInfo.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || FolderNamedByLink(folderWide)) {
    return cost::Fail(state->Error(SheetFileProblem::FolderUnusable, "not a folder, or a link in a folder's place"));
  }
  state->folderFinal = FinalName(state->folderHandle);
  if (IsInClosedFolder(state->folderFinal, closed)) {
    return cost::Fail(state->Error(SheetFileProblem::InClosedFolder, "a system folder"));
  }

  state->leftovers = TakeAbandoned(state->folderFinal, folder, fileName);
  if (!DiskHasRoom(folderWide, sheetBytes)) {
    for (const HANDLE file : std::exchange(state->leftovers, {})) FreeAndRemove(file);
  }

  if (IsFolder(GetFileAttributesW(Wide(state->target).c_str()))) return cost::Fail(state->NameIsFolder());

  const DWORD error = TakeNewName(TemporarySheetName, fileName, kNameTaken, [&](const std::string& name) {
    std::wstring path = Wide(JoinPath(folder, name));
    // No delete sharing: nobody removes it while it is written. Read as well,
    // for the handed copy.
    state->file = SheetFileSystemCalls().createFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (state->file == INVALID_HANDLE_VALUE) return CreateError();
    state->temporaryPath = std::move(path);
    return DWORD{ERROR_SUCCESS};
  });
  if (error != ERROR_SUCCESS) return cost::Fail(state->Error(SheetFileProblem::CannotCreate, error));
  return SheetFile(std::move(state));
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Write(std::string_view bytes) {
  if (const DWORD error = WriteAll(state_->file, bytes); error != ERROR_SUCCESS) {
    return cost::Fail(state_->Error(SheetFileProblem::WriteFailed, error));
  }
  return SheetWritten{};
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Sync(const std::function<bool()>& keepWaiting) {
  const auto flush = [file = state_->file] {
    return SheetFileSystemCalls().flushFileBuffers(file) ? DWORD{ERROR_SUCCESS} : GetLastError();
  };
  const std::optional<DWORD> error = WaitWhile(*state_->disk, flush, keepWaiting);
  state_->flushGivenUp |= !error;
  if (!error) return cost::Fail(state_->Error(SheetFileProblem::SyncAbandoned, "the sync was given up"));
  if (*error != ERROR_SUCCESS) return cost::Fail(state_->Error(SheetFileProblem::SyncFailed, *error));
  return SheetWritten{};
}

cost::Result<HandedSheet, SheetFileError> SheetFile::Commit() {
  const std::unique_ptr<State> state = std::move(state_);
  const SheetFileCalls& calls = SheetFileSystemCalls();

  if (!calls.flushFileBuffers(state->file)) {
    return cost::Fail(state->Error(SheetFileProblem::SyncFailed, GetLastError()));
  }
  auto handed = MakeHandedCopy(*state);
  if (!handed) return cost::Fail(handed.error());
  const auto dropHanded = [&](SheetFileError error) {
    CloseHandle(handed->hold);
    DeleteFileW(handed->path.c_str());
    return cost::Fail(std::move(error));
  };

  // The writer makes way for a hold that lets the replace move the temporary.
  const HANDLE temporaryHold = OpenToRead(state->temporaryPath, kShareAll);
  if (temporaryHold == INVALID_HANDLE_VALUE) {
    return dropHanded(state->Error(SheetFileProblem::ReplaceFailed, GetLastError()));
  }
  CloseHandle(std::exchange(state->file, temporaryHold));

  const std::wstring target = Wide(state->target);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (IsFolder(attributes)) return dropHanded(state->NameIsFolder());
  const bool reparsePoint = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // MoveFileExW's documentation does not say whether it replaces a symbolic
  // link named like the sheet or writes through it to the link's target, and
  // ReplaceFileW opens the replaced name without FILE_FLAG_OPEN_REPARSE_POINT,
  // which reaches the target. DeleteFileW is documented to remove the link
  // itself, so a link goes first: should the replace then fail, only the link
  // is lost, never what it points to. Any other reparse point (a cloud file's
  // placeholder, a deduplicated file) holds the earlier sheet itself and stays
  // until MoveFileExW replaces it.
  if (reparsePoint && IsLinkEntry(target) && !DeleteFileW(target.c_str())) {
    return dropHanded(state->Error(SheetFileProblem::ReplaceFailed, GetLastError()));
  }
  const std::string spare = reparsePoint ? std::string() : MakeSpareName(*state, target);
  if (!calls.moveFile(state->temporaryPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (!spare.empty()) RemoveName(state->folderFinal, state->folder, spare, kShareAll);
    return dropHanded(ReplaceError(*state, error, target));
  }
  if (!spare.empty()) {
    state->disk->Post([folderFinal = state->folderFinal, folder = state->folder, spare] {
      FreeSpare(folderFinal, folder, spare);
    });
  }
  state->temporaryPath.clear();
  CloseHandle(std::exchange(state->file, INVALID_HANDLE_VALUE));  // the hold of what is "1.htm" now
  // The folder, held since the start, is still where its name says.
  return HandedSheet(state->folder, handed->name, reinterpret_cast<std::intptr_t>(handed->hold));
}

}  // namespace report
