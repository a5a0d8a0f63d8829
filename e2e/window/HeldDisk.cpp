// A disk that does not answer, preloaded into the program (LD_PRELOAD): a
// sync waits for as long as the file named by NEWSPAPER_HELD_DISK exists,
// after creating that name with ".waiting" appended, so that a test sees the
// sync waiting on the disk. With NEWSPAPER_HELD_WRITES naming a folder, a
// write into a regular file in that folder waits in the same way. Without
// the variables the syncs and writes are the system's.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Waits while the held name is there, having said so.
void WaitWhileHeld(const char* held) {
  const std::string waiting = std::string(held) + ".waiting";
  const int marker = open(waiting.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (marker >= 0) close(marker);
  while (access(held, F_OK) == 0) usleep(10000);
}

// Whether `fd` is a regular file in `folder`; an unnamed one is named there
// too, as "<folder>/#<inode> (deleted)".
bool RegularFileIn(int fd, const std::string& folder) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path);
  return length > 0 && std::string(path, std::size_t(length)).starts_with(folder + "/");
}

}  // namespace

extern "C" int fdatasync(int fd) {
  if (const char* held = std::getenv("NEWSPAPER_HELD_DISK"); held != nullptr && access(held, F_OK) == 0) {
    WaitWhileHeld(held);
  }
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  const char* held = std::getenv("NEWSPAPER_HELD_DISK");
  const char* folder = std::getenv("NEWSPAPER_HELD_WRITES");
  if (held != nullptr && folder != nullptr && access(held, F_OK) == 0 && RegularFileIn(fd, folder)) {
    WaitWhileHeld(held);
  }
  return syscall(SYS_write, fd, bytes, count);
}
