// Preloaded into a test's child process to make the disk refuse a folder's
// sync: fsync of a folder fails with EIO, as on a disk that lost the entry's
// write. Syncs of files go through.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" int fsync(int fd) {
  using Sync = int (*)(int);
  static const Sync next = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}
