// Preloaded into a test's case process to make the disk refuse the sheet's
// bytes: write() into a file of the save (its unnamed temporary, or a name of
// the save's patterns) fails with the error numbered in
// NEWSPAPER_FAILED_WRITE, as a full disk, a used-up quota or a disk turned
// read-only answers. Every other write goes through.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

bool IsTheSavesFile(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_nlink == 0) return true;  // an unnamed temporary
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
  if (length <= 0) return false;
  const std::string name(path, static_cast<std::size_t>(length));
  return name.find("/.1.htm.") != std::string::npos;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const Write next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  if (const char* error = std::getenv("NEWSPAPER_FAILED_WRITE"); error != nullptr && IsTheSavesFile(fd)) {
    errno = std::atoi(error);
    return -1;
  }
  return next(fd, bytes, count);
}
