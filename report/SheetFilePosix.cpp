// The sheet's save on POSIX systems: openat with O_TMPFILE where the file
// system has it, else a named temporary created exclusively; fdatasync;
// linkat and renameat, which replace the entry "1.htm" and never follow it;
// fsync of the folder.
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
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "report/SheetFileNames.h"

namespace report {
namespace {

constexpr off_t kLockOffset = off_t{1} << 62;
// Random names clash rarely; a name is given up after this many clashes.
constexpr int kNameAttempts = 100;
// Copies of the sheet for a file system without hard links go in pieces of
// this size.
constexpr std::size_t kCopyBytes = 1 << 20;
// The save ends with a sync to disk. Handing each few megabytes to the disk
// as they are written leaves that sync little to do.
constexpr off_t kWriteBackBytes = 4 * 1024 * 1024;
// How often a sync that is still under way asks whether to go on waiting.
constexpr std::chrono::milliseconds kSyncPoll{10};

std::string Reason(int error) { return std::strerror(error); }

enum class Lock { Taken, Held, Unsupported };

Lock TryLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockOffset;
  lock.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return Lock::Taken;
  return errno == EAGAIN || errno == EACCES ? Lock::Held : Lock::Unsupported;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when `name` in the folder is still the file open as `fd`.
bool NameIsFile(int dirFd, const std::string& name, int fd) {
  struct stat byName {}, byFd {};
  return fstatat(dirFd, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &byFd) == 0 &&
         SameFile(byName, byFd);
}

// Removes `name` if it is a regular file that no writer holds.
void RemoveIfAbandoned(int dirFd, const std::string& name) {
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;  // a link, or not ours to read: left alone
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && TryLock(fd, F_RDLCK) == Lock::Taken &&
      NameIsFile(dirFd, name, fd)) {
    unlinkat(dirFd, name.c_str(), 0);
  }
  close(fd);  // also lets go of the lock
}

void RemoveAbandoned(int dirFd, std::string_view fileName) {
  const int scanFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scanFd < 0) return;
  DIR* dir = fdopendir(scanFd);
  if (dir == nullptr) {
    close(scanFd);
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
// taken may have unlinked it, and then another name is tried.
struct NamedFile {
  int fd = -1;
  std::string name;
  int error = 0;
};

template <class MakeName>
NamedFile CreateNamed(int dirFd, MakeName makeName) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = makeName();
    const int fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return NamedFile{-1, {}, errno};
    }
    if (TryLock(fd, F_WRLCK) != Lock::Held && NameIsFile(dirFd, name, fd)) return NamedFile{fd, std::move(name), 0};
    if (NameIsFile(dirFd, name, fd)) unlinkat(dirFd, name.c_str(), 0);
    close(fd);
  }
  return NamedFile{-1, {}, EEXIST};
}

// Gives the unnamed file `fd` the name `name`; false with errno set.
bool LinkUnnamed(int fd, int dirFd, const std::string& name) {
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, procPath.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  // No /proc: the direct form, which needs the privilege to link by descriptor.
  return linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0;
}

template <class Link>
bool LinkUnderNewName(Link link, std::string_view fileName, std::string (*makeName)(std::string_view),
                      std::string& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = makeName(fileName);
    if (link(name)) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// Starts the disk on the whole pieces of kWriteBackBytes that the bytes from
// `offset` to `end` completed; a hint only, so its failure does not matter.
void StartWriteBack(int fd, off_t offset, off_t end) {
#if defined(__linux__)
  if (end / kWriteBackBytes != offset / kWriteBackBytes) {
    const off_t start = (offset / kWriteBackBytes) * kWriteBackBytes;
    sync_file_range(fd, start, end - start, SYNC_FILE_RANGE_WRITE);
  }
#else
  (void)fd;
  (void)offset;
  (void)end;
#endif
}

// Runs work on a thread of its own, one piece after the other, and waits
// for the last at the program's end. Closing the last reference to a large
// sheet frees its blocks and a sync waits for the disk, both long.
class Background {
 public:
  // Closes the replaced and the dropped sheets.
  static Background& Closer() {
    static Background closer;
    return closer;
  }
  // Syncs the new sheets; one the caller stopped waiting for ends here.
  static Background& Syncer() {
    static Background syncer;
    return syncer;
  }
  void Post(std::function<void()> work) {
    {
      const std::lock_guard lock(mutex_);
      if (!thread_.joinable()) {
        try {
          thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
          // No thread to be had: the work is done here, as it would have been.
        }
      }
      if (thread_.joinable()) {
        pending_.push_back(std::move(work));
        work = nullptr;
      }
    }
    if (work) {
      work();
      return;
    }
    wake_.notify_one();
  }
  void Close(int fd) {
    Post([fd] { close(fd); });
  }
  ~Background() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
      if (pending_.empty()) return;
      const std::function<void()> work = std::move(pending_.front());
      pending_.pop_front();
      lock.unlock();
      work();
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> pending_;
  bool stopping_ = false;
  std::thread thread_;
};

// A sync on the syncer's thread and its outcome.
struct SyncOutcome {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int error = 0;
};

// The sheet that `name` holds now, open, when the rename over it will free
// it: a regular file with no other name. -1 otherwise.
int OpenReplaced(int dirFd, const std::string& name) {
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) return fd;
  close(fd);
  return -1;
}

bool HardLinksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

// Copies the whole of `from` into `to`; false with errno set.
bool CopyFile(int from, int to) {
  std::vector<char> buffer(kCopyBytes);
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(from, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
    offset += got;
  }
}

}  // namespace

struct SheetFile::State {
  std::string folder;
  std::string fileName;
  std::string target;
  int dirFd = -1;
  int fd = -1;
  off_t written = 0;
  std::string temporaryName;  // empty while the new sheet has no name

  ~State() {
    if (fd >= 0) {
      if (!temporaryName.empty()) unlinkat(dirFd, temporaryName.c_str(), 0);
      Background::Closer().Close(fd);
    }
    if (dirFd >= 0) close(dirFd);
  }

  SheetFileError Error(SheetFileProblem problem, std::string reason) const {
    return SheetFileError{folder, problem, std::move(reason)};
  }
};

void HandedSheet::Release() {
  if (lockHandle_ >= 0) close(lockHandle_);
  lockHandle_ = -1;
}

SheetFile::SheetFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
SheetFile::SheetFile(SheetFile&& other) noexcept = default;
SheetFile& SheetFile::operator=(SheetFile&& other) noexcept = default;
SheetFile::~SheetFile() = default;

const std::string& SheetFile::targetPath() const { return state_->target; }

cost::Result<SheetFile, SheetFileError> SheetFile::Create(const std::string& folder, std::string_view fileName) {
  auto state = std::make_unique<State>();
  state->folder = folder;
  state->fileName = std::string(fileName);
  state->target = JoinPath(folder, fileName);
  state->dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (state->dirFd < 0) return cost::Fail(state->Error(SheetFileProblem::FolderUnusable, Reason(errno)));

  RemoveAbandoned(state->dirFd, fileName);

  struct stat existing {};
  mode_t keptMode = 0;
  if (fstatat(state->dirFd, state->fileName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      return cost::Fail(state->Error(SheetFileProblem::NameIsFolder, state->fileName + " is a folder"));
    }
    // A new sheet keeps the permissions the user gave the earlier one.
    if (S_ISREG(existing.st_mode)) keptMode = existing.st_mode & 0777;
  }

  state->fd = openat(state->dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (state->fd >= 0) {
    TryLock(state->fd, F_WRLCK);  // covers the names it gets at the commit
  } else {
    NamedFile named = CreateNamed(state->dirFd, [&] { return TemporarySheetName(fileName); });
    if (named.fd < 0) return cost::Fail(state->Error(SheetFileProblem::CannotCreate, Reason(named.error)));
    state->fd = named.fd;
    state->temporaryName = std::move(named.name);
  }
  if (keptMode != 0) fchmod(state->fd, keptMode);
  return SheetFile(std::move(state));
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Write(std::string_view bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(state_->fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      return cost::Fail(state_->Error(SheetFileProblem::WriteFailed, written < 0 ? Reason(errno) : "nothing written"));
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  const off_t end = state_->written + static_cast<off_t>(bytes.size());
  StartWriteBack(state_->fd, state_->written, end);
  state_->written = end;
  return SheetWritten{};
}

cost::Result<SheetWritten, SheetFileError> SheetFile::Sync(const std::function<bool()>& keepWaiting) {
  const auto failed = [&](int error) { return cost::Fail(state_->Error(SheetFileProblem::SyncFailed, Reason(error))); };
  if (!keepWaiting) {
    if (fdatasync(state_->fd) != 0) return failed(errno);
    return SheetWritten{};
  }
  // The syncer's thread syncs through a descriptor of its own, which it
  // closes when done: a save given up meanwhile drops the file at once and
  // the file's blocks are freed with that last descriptor.
  const int fd = fcntl(state_->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return failed(errno);
  const auto outcome = std::make_shared<SyncOutcome>();
  Background::Syncer().Post([fd, outcome] {
    const int error = fdatasync(fd) == 0 ? 0 : errno;
    close(fd);
    {
      const std::lock_guard lock(outcome->mutex);
      outcome->finished = true;
      outcome->error = error;
    }
    outcome->done.notify_all();
  });
  std::unique_lock lock(outcome->mutex);
  while (!outcome->done.wait_for(lock, kSyncPoll, [&] { return outcome->finished; })) {
    lock.unlock();
    const bool wait = keepWaiting();
    lock.lock();
    if (!wait && !outcome->finished) {
      return cost::Fail(state_->Error(SheetFileProblem::SyncAbandoned, "the sync was given up"));
    }
  }
  if (outcome->error != 0) return failed(outcome->error);
  return SheetWritten{};
}

cost::Result<HandedSheet, SheetFileError> SheetFile::Commit() {
  // Whatever happens, this save ends here; on a failure its names go.
  const std::unique_ptr<State> state = std::move(state_);
  const auto fail = [&](SheetFileProblem problem, int error) { return cost::Fail(state->Error(problem, Reason(error))); };

  if (fdatasync(state->fd) != 0) return fail(SheetFileProblem::SyncFailed, errno);

  if (state->temporaryName.empty()) {
    std::string name;
    const bool linked = LinkUnderNewName([&](const std::string& n) { return LinkUnnamed(state->fd, state->dirFd, n); },
                                         state->fileName, TemporarySheetName, name);
    if (!linked) return fail(SheetFileProblem::ReplaceFailed, errno);
    state->temporaryName = std::move(name);
  }

  // The name handed to the browser: a second link of the new sheet, or where
  // the file system has no hard links, a copy of it.
  std::string handedName;
  int handedLock = -1;
  const bool linked = LinkUnderNewName(
      [&](const std::string& n) {
        return linkat(state->dirFd, state->temporaryName.c_str(), state->dirFd, n.c_str(), 0) == 0;
      },
      state->fileName, HandedSheetName, handedName);
  if (linked) {
    handedLock = state->fd;
  } else {
    if (!HardLinksUnsupported(errno)) return fail(SheetFileProblem::ReplaceFailed, errno);
    NamedFile copy = CreateNamed(state->dirFd, [&] { return HandedSheetName(state->fileName); });
    if (copy.fd < 0) return fail(SheetFileProblem::CannotCreate, copy.error);
    if (!CopyFile(state->fd, copy.fd)) {
      const int error = errno;
      unlinkat(state->dirFd, copy.name.c_str(), 0);
      close(copy.fd);
      return fail(SheetFileProblem::WriteFailed, error);
    }
    handedName = std::move(copy.name);
    handedLock = copy.fd;
  }
  const auto dropHanded = [&] {
    unlinkat(state->dirFd, handedName.c_str(), 0);
    if (handedLock != state->fd) close(handedLock);
  };

  // Held open over the rename, the earlier sheet's blocks are freed when it
  // is closed, on the closer's thread, not inside the rename.
  const int replaced = OpenReplaced(state->dirFd, state->fileName);
  const int renamed = renameat(state->dirFd, state->temporaryName.c_str(), state->dirFd, state->fileName.c_str());
  const int renameError = errno;
  if (replaced >= 0) {
    if (renamed == 0) {
      Background::Closer().Close(replaced);
    } else {
      close(replaced);
    }
  }
  if (renamed != 0) {
    const int error = renameError;
    dropHanded();
    return fail(error == EISDIR ? SheetFileProblem::NameIsFolder : SheetFileProblem::ReplaceFailed, error);
  }
  state->temporaryName.clear();
  // Some file systems cannot sync a folder and say so with EINVAL; their
  // entries are as safe as they get.
  if (fsync(state->dirFd) != 0 && errno != EINVAL) {
    const int error = errno;
    dropHanded();
    return fail(SheetFileProblem::SyncFailed, error);
  }

  if (handedLock == state->fd) state->fd = -1;  // the handed sheet keeps the lock
  return HandedSheet(JoinPath(state->folder, handedName), handedLock);
}

}  // namespace report
