// The sheet's save on POSIX systems: openat with O_TMPFILE where the file
// system has it, else a named temporary created exclusively; fdatasync;
// linkat and renameat, which replace the entry "1.htm" and never follow it;
// fsync of the folder.
//
// The folder is opened with its last name not followed and is judged by its
// device and inode, walked up by "..", so no name (a link swapped in for the
// folder or a parent) leads the save into a closed folder; and by every name
// its place has in the mount table, so no mount does either: ".." at the root
// of a bind mount leads to the parent of where it is mounted, not of where the
// folder lies.
//
// Named files of the save are held by an open-file-description lock on one
// byte far beyond any sheet's end, so the lock never gets in a reader's way
// even where a file system enforces locks. The lock goes with the last
// descriptor of its writer, also when the writer is killed; a file of the
// save's patterns that can be locked has no writer left and is removed.
#include "report/SheetFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "report/FolderMounts.h"
#include "report/SheetFileNames.h"
#include "report/SheetThreads.h"

namespace report {
namespace {

constexpr off_t kLockOffset = off_t{1} << 62;
// Copies of the sheet for a file system without hard links go in pieces of
// this size.
constexpr std::size_t kCopyBytes = 1 << 20;
// The save ends with a sync to disk. Handing each few megabytes to the disk
// as they are written leaves that sync little to do.
constexpr off_t kWriteBackBytes = 4 * 1024 * 1024;

// How far up a folder is walked before it counts as closed: no real tree
// is that deep.
constexpr int kMaxFolderDepth = 4096;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kParentFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // no read permission needed
// A write that took no byte, told apart from the system's errors.
constexpr int kNothingWritten = -1;

std::string Reason(int error) { return error == kNothingWritten ? "nothing written" : std::strerror(error); }

struct ErrorCause {
  int error;
  WriteTrouble cause;
};

constexpr ErrorCause kErrorCauses[] = {
    {ENOSPC, WriteTrouble::DiskFull}, {EDQUOT, WriteTrouble::DiskFull}, {EROFS, WriteTrouble::Refused},
    {EACCES, WriteTrouble::Refused}, {EPERM, WriteTrouble::Refused},
};

WriteTrouble CauseOf(int error) {
  for (const ErrorCause& entry : kErrorCauses) {
    if (entry.error == error) return entry.cause;
  }
  return WriteTrouble::Other;
}

enum class Lock { Taken, Held, Unsupported };

Lock TryLock(int fd, short type) {
  struct flock lock {.l_type = type, .l_whence = SEEK_SET, .l_start = kLockOffset, .l_len = 1, .l_pid = 0};
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return Lock::Taken;
  return errno == EAGAIN || errno == EACCES ? Lock::Held : Lock::Unsupported;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A closed folder by its device and inode, and by its name with every link
// resolved.
struct FolderId {
  struct stat place;
  std::string name;
  bool withSubfolders;
};

// The closed folders that are there; one that is not holds nothing.
std::vector<FolderId> FolderIds(const std::vector<ClosedFolder>& closed) {
  std::vector<FolderId> ids;
  for (const ClosedFolder& folder : closed) {
    struct stat place {};
    char* name = realpath(folder.path.c_str(), nullptr);
    if (name != nullptr && stat(name, &place) == 0 && S_ISDIR(place.st_mode)) {
      ids.push_back({place, name, folder.withSubfolders});
    }
    std::free(name);
  }
  return ids;
}

bool NameInClosed(const std::string& name, const FolderId& folder) {
  if (name == folder.name) return true;
  if (!folder.withSubfolders) return false;
  return folder.name == "/" || (name.starts_with(folder.name) && name.size() > folder.name.size() &&
                                name[folder.name.size()] == '/');
}

// True when one of the names the mount table gives the folder open as
// `dirFd` is a closed folder or lies in one; also when the table does not
// tell where the folder lies.
bool MountedInClosed(int dirFd, const std::vector<FolderId>& closed) {
  const std::optional<std::vector<std::string>> names = OpenFolderNames(dirFd);
  if (!names || names->empty()) return true;
  for (const std::string& name : *names) {
    for (const FolderId& folder : closed) {
      if (NameInClosed(name, folder)) return true;
    }
  }
  return false;
}

// True when the folder open as `dirFd` is a closed folder or lies in one,
// found by walking up its parents and by the names of its mounts; also when
// either breaks off, since the folder's place is then unknown.
bool IsClosed(int dirFd, const std::vector<FolderId>& closed) {
  if (closed.empty()) return false;
  if (MountedInClosed(dirFd, closed)) return true;
  int fd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  for (int depth = 0; fd >= 0 && depth < kMaxFolderDepth; ++depth) {
    struct stat here {}, above {};
    bool isClosed = fstat(fd, &here) != 0;
    for (const FolderId& folder : closed) {
      if (SameFile(here, folder.place) && (folder.withSubfolders || depth == 0)) isClosed = true;
    }
    const int up = isClosed ? -1 : openat(fd, "..", kParentFlags);
    close(fd);
    fd = up;
    if (up < 0 || fstat(up, &above) != 0) break;
    if (SameFile(above, here)) {  // the root: its ".." is itself
      close(up);
      return false;
    }
  }
  if (fd >= 0) close(fd);
  return true;
}

// Opens the folder, its last name not followed. With MissingFolder::Make a
// missing folder is made, and its missing parents, each inside a parent that
// is open and found not to be closed; `closed` is set when one is. -1 with
// errno set otherwise.
int OpenFolder(const std::filesystem::path& folder, const std::vector<FolderId>& closed, MissingFolder missing,
               bool& inClosed) {
  const int fd = open(folder.c_str(), kFolderFlags | O_NOFOLLOW);
  if (fd >= 0 || errno != ENOENT || missing == MissingFolder::Refuse) return fd;
  const std::filesystem::path parent = folder.parent_path();
  const std::filesystem::path name = folder.filename();
  if (name.empty() || parent.empty() || parent == folder) {
    errno = ENOENT;
    return -1;
  }
  // A parent that is there is opened by its name, links and all: it is judged
  // by where it lies.
  int parentFd = open(parent.c_str(), kFolderFlags);
  if (parentFd < 0 && errno == ENOENT) parentFd = OpenFolder(parent, closed, missing, inClosed);
  if (parentFd < 0) return -1;
  if (IsClosed(parentFd, closed)) {
    inClosed = true;
    close(parentFd);
    errno = EACCES;
    return -1;
  }
  const int made = mkdirat(parentFd, name.c_str(), 0777) == 0 || errno == EEXIST
                       ? openat(parentFd, name.c_str(), kFolderFlags | O_NOFOLLOW)
                       : -1;
  const int error = errno;
  close(parentFd);
  errno = error;
  return made;
}

// The folder's name with "." and ".." resolved and no closing separator,
// which would make the open follow a link in its place.
std::filesystem::path FolderName(const std::string& folder) {
  std::filesystem::path name = std::filesystem::path(folder).lexically_normal();
  if (!name.has_filename() && name.has_relative_path()) name = name.parent_path();
  return name;
}

// The name the folder open as `dirFd` has now that leads to the handed file:
// the name it was given, else the name the system gives the descriptor (the
// folder was moved meanwhile). Empty when neither leads there.
std::string FolderNow(int dirFd, const std::string& given, const std::string& handedName, int handedFd) {
  std::string current;
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
  const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer && buffer[0] == '/') {
    current.assign(buffer, static_cast<std::size_t>(length));
  }
  struct stat handed {};
  if (fstat(handedFd, &handed) != 0) return {};
  for (const std::string& folder : {given, current}) {
    struct stat byName {};
    if (!folder.empty() && lstat(JoinPath(folder, handedName).c_str(), &byName) == 0 && SameFile(byName, handed)) {
      return folder;
    }
  }
  return {};
}

// Opens `name` in the folder for reading when it is a regular file, with
// `onlyName` one with no other name; -1 otherwise. It is looked at first
// without opening or following it, so a link, a FIFO or a device is never
// opened, and once open it must still be the file that was seen.
int OpenRegularEntry(int dirFd, const std::string& name, bool onlyName = false) {
  struct stat seen {}, info {};
  const auto fits = [onlyName](const struct stat& file) {
    return S_ISREG(file.st_mode) && (!onlyName || file.st_nlink == 1);
  };
  if (fstatat(dirFd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !fits(seen)) return -1;
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || (fstat(fd, &info) == 0 && fits(info) && SameFile(info, seen))) return fd;
  close(fd);
  return -1;
}

// True when `name` in the folder is still the file open as `fd`.
bool NameIsFile(int dirFd, const std::string& name, int fd) {
  struct stat byName {}, byFd {};
  return fstatat(dirFd, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &byFd) == 0 &&
         SameFile(byName, byFd);
}

// Removes `name` if it is a regular file that no writer holds.
void RemoveIfAbandoned(int dirFd, const std::string& name) {
  const int fd = OpenRegularEntry(dirFd, name);
  if (fd < 0) return;  // no regular file, or not ours to read: left alone
  if (TryLock(fd, F_RDLCK) == Lock::Taken && NameIsFile(dirFd, name, fd)) {
    unlinkat(dirFd, name.c_str(), 0);
  }
  close(fd);  // also lets go of the lock
}

void RemoveAbandoned(int dirFd, std::string_view fileName) {
  const int scanFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = scanFd < 0 ? nullptr : fdopendir(scanFd);
  if (dir == nullptr) {
    if (scanFd >= 0) close(scanFd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    if (IsSaveLeftoverName(entry->d_name, fileName)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : names) RemoveIfAbandoned(dirFd, name);
}

// A new named file in the folder, created exclusively, locked and still
// linked under its name: a remover that saw the name before the lock was
// taken may have unlinked it, and then another name is tried. Else fd -1.
struct NamedFile {
  int fd = -1;
  std::string name;
  int error = 0;
};

NamedFile CreateNamed(int dirFd, std::string_view fileName, std::string (*makeName)(std::string_view)) {
  NamedFile file;
  file.error = TakeNewName(makeName, fileName, EEXIST, [&](std::string name) {
    const int fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    if (TryLock(fd, F_WRLCK) != Lock::Held && NameIsFile(dirFd, name, fd)) {
      file = NamedFile{fd, std::move(name), 0};
      return 0;
    }
    if (NameIsFile(dirFd, name, fd)) unlinkat(dirFd, name.c_str(), 0);
    close(fd);
    return EEXIST;
  });
  return file;
}

// Gives the unnamed file `fd` the name `name`: 0, else the error.
int LinkUnnamed(int fd, int dirFd, const std::string& name) {
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, procPath.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // No /proc: the direct form, which needs the privilege to link by descriptor.
  if (errno == ENOENT && linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

// Starts the disk on the whole pieces of kWriteBackBytes that the bytes from
// `offset` to `end` completed; a hint only, so its failure does not matter.
void StartWriteBack(int fd, off_t offset, off_t end) {
  if (end / kWriteBackBytes == offset / kWriteBackBytes) return;
  const off_t start = (offset / kWriteBackBytes) * kWriteBackBytes;
  sync_file_range(fd, start, end - start, SYNC_FILE_RANGE_WRITE);
}

bool HardLinksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

// Writes the whole of `bytes`: 0, else the error or kNothingWritten.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : kNothingWritten;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// Copies the whole of `from` into `to`: 0, else as WriteAll.
int CopyFile(int from, int to) {
  std::vector<char> buffer(kCopyBytes);
  for (off_t offset = 0;;) {
    const ssize_t got = pread(from, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : 0;
    if (const int error = WriteAll(to, {buffer.data(), static_cast<std::size_t>(got)}); error != 0) return error;
    offset += got;
  }
}

}  // namespace

struct SheetFile::State {
  JobThread* disk = nullptr;
  std::string folder;
  std::string fileName;
  std::string target;
  int dirFd = -1;
  int fd = -1;
  off_t written = 0;
  std::string temporaryName{};  // empty while the new sheet has no name

  ~State() {
    if (fd >= 0) {
      if (!temporaryName.empty()) unlinkat(dirFd, temporaryName.c_str(), 0);
      disk->Post([fd = fd] { close(fd); });  // after any sync of it given up
    }
    if (dirFd >= 0) close(dirFd);
  }

  SheetFileError Error(SheetFileProblem problem, std::string reason) const {
    return SheetFileError{folder, problem, std::move(reason)};
  }
  SheetFileError Error(SheetFileProblem problem, int error) const {
    return SheetFileError{folder, problem, Reason(error), CauseOf(error)};
  }
};

void HandedSheet::Release() {
  if (lockHandle_ >= 0) close(static_cast<int>(std::exchange(lockHandle_, -1)));
}

SheetFile::SheetFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
SheetFile::SheetFile(SheetFile&& other) noexcept = default;
SheetFile& SheetFile::operator=(SheetFile&& other) noexcept = default;
SheetFile::~SheetFile() = default;

const std::string& SheetFile::targetPath() const { return state_->target; }

cost::Result<SheetFile, SheetFileError> SheetFile::Create(JobThread& disk, const std::string& folder,
                                                         std::string_view fileName,
                                                         const std::vector<ClosedFolder>& closed,
                                                         MissingFolder missing, std::int64_t /*sheetBytes*/) {
  auto state = std::unique_ptr<State>(new State{&disk, folder, std::string(fileName), JoinPath(folder, fileName)});
  const std::vector<FolderId> closedIds = FolderIds(closed);
  bool inClosed = false;
  state->dirFd = folder.empty() ? -1 : OpenFolder(FolderName(folder), closedIds, missing, inClosed);
  if (state->dirFd < 0 && !inClosed) {
    return cost::Fail(state->Error(SheetFileProblem::FolderUnusable, folder.empty() ? ENOENT : errno));
  }
  if (inClosed || IsClosed(state->dirFd, closedIds)) {
    return cost::Fail(state->Error(SheetFileProblem::InClosedFolder, "a system folder"));
  }

  RemoveAbandoned(state->dirFd, fileName);

  struct stat existing {};
  const bool exists = fstatat(state->dirFd, state->fileName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    return cost::Fail(state->Error(SheetFileProblem::NameIsFolder, state->fileName + " is a folder"));
  }
  // A new sheet keeps the permissions the user gave the earlier one.
  const mode_t keptMode = exists && S_ISREG(existing.st_mode) ? existing.st_mode & 0777 : 0;

  state->fd = openat(state->dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (state->fd >= 0) {
    TryLock(state->fd, F_WRLCK);  // covers the names it gets at the commit
  } else {
    NamedFile named = CreateNamed(state->dirFd, fileName, TemporarySheetName);
    if (named.fd < 0) return cost::Fail(state->Error(SheetFileProblem::CannotCreate, named.error));
    state->fd = named.fd;
    state->temporaryName = std::move(named.name);
  }
  if (keptMode != 0) fchmod(state->fd, keptMode);
  return SheetFile(std::move(state));
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Write(std::string_view bytes) {
  if (const int error = WriteAll(state_->fd, bytes); error != 0) {
    return cost::Fail(state_->Error(SheetFileProblem::WriteFailed, error));
  }
  const off_t end = state_->written + static_cast<off_t>(bytes.size());
  StartWriteBack(state_->fd, state_->written, end);
  state_->written = end;
  return SheetWritten{};
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Sync(const std::function<bool()>& keepWaiting) {
  // On the disk thread, which closes the file only after it: a save given up
  // meanwhile drops the file at once, and its blocks are freed with that close.
  const std::optional<int> error =
      WaitWhile(*state_->disk, [fd = state_->fd] { return fdatasync(fd) == 0 ? 0 : errno; }, keepWaiting);
  if (!error) return cost::Fail(state_->Error(SheetFileProblem::SyncAbandoned, "the sync was given up"));
  if (*error != 0) return cost::Fail(state_->Error(SheetFileProblem::SyncFailed, *error));
  return SheetWritten{};
}

cost::Result<HandedSheet, SheetFileError> SheetFile::Commit() {
  // Whatever happens, this save ends here; on a failure its names go.
  const std::unique_ptr<State> state = std::move(state_);
  const auto fail = [&](SheetFileProblem problem, int error) { return cost::Fail(state->Error(problem, error)); };

  if (fdatasync(state->fd) != 0) return fail(SheetFileProblem::SyncFailed, errno);

  if (state->temporaryName.empty()) {
    const int error = TakeNewName(TemporarySheetName, state->fileName, EEXIST, [&](std::string name) {
      const int linkError = LinkUnnamed(state->fd, state->dirFd, name);
      if (linkError == 0) state->temporaryName = std::move(name);
      return linkError;
    });
    if (error != 0) return fail(SheetFileProblem::ReplaceFailed, error);
  }

  // The name handed to the browser: a second link of the new sheet, or where
  // the file system has no hard links, a copy of it.
  std::string handedName;
  const int linkError = TakeNewName(HandedSheetName, state->fileName, EEXIST, [&](std::string name) {
    handedName = std::move(name);
    return linkat(state->dirFd, state->temporaryName.c_str(), state->dirFd, handedName.c_str(), 0) == 0 ? 0 : errno;
  });
  int handedLock = state->fd;
  const auto dropHanded = [&](SheetFileProblem problem, int error) {
    unlinkat(state->dirFd, handedName.c_str(), 0);
    if (handedLock != state->fd) close(handedLock);
    return fail(problem, error);
  };
  if (linkError != 0) {
    if (!HardLinksUnsupported(linkError)) return fail(SheetFileProblem::ReplaceFailed, linkError);
    NamedFile copy = CreateNamed(state->dirFd, state->fileName, HandedSheetName);
    if (copy.fd < 0) return fail(SheetFileProblem::CannotCreate, copy.error);
    handedName = std::move(copy.name);
    handedLock = copy.fd;
    const int copyError = CopyFile(state->fd, handedLock);
    if (copyError != 0) return dropHanded(SheetFileProblem::WriteFailed, copyError);
  }

  // Held open over the rename, the earlier sheet's blocks are freed when it
  // is closed, on the disk thread, not inside the rename: when the rename
  // frees them, as it does for a regular file with no other name.
  const int replaced = OpenRegularEntry(state->dirFd, state->fileName, true);
  const bool renamed = renameat(state->dirFd, state->temporaryName.c_str(), state->dirFd, state->fileName.c_str()) == 0;
  const int renameError = errno;
  if (replaced >= 0 && renamed) state->disk->Post([replaced] { close(replaced); });
  if (replaced >= 0 && !renamed) close(replaced);
  if (!renamed) {
    return dropHanded(renameError == EISDIR ? SheetFileProblem::NameIsFolder : SheetFileProblem::ReplaceFailed,
                      renameError);
  }
  state->temporaryName.clear();
  // Some file systems cannot sync a folder and say so with EINVAL; their
  // entries are as safe as they get. Any other failure comes too late to
  // undo: the new sheet already has its name.
  const bool entrySynced = fsync(state->dirFd) == 0 || errno == EINVAL;

  std::string folderNow = FolderNow(state->dirFd, state->folder, handedName, handedLock);
  if (handedLock == state->fd) state->fd = -1;  // the handed sheet keeps the lock
  return HandedSheet(std::move(folderNow), handedName, handedLock, entrySynced);
}

}  // namespace report
