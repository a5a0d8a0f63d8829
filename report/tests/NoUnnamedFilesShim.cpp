// Preloaded into a test's child process to make its file system look like
// FAT, NFS or CIFS: O_TMPFILE fails with EOPNOTSUPP. Built with
// SHIM_NO_HARD_LINKS, linkat fails with EPERM as well, as on FAT.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace {

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenAt = int (*)(int, const char*, int, ...);

int ForwardOpenAt(const char* name, int dirFd, const char* path, int flags, va_list args) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
  static const OpenAt next = Next<OpenAt>(name);
  return next(dirFd, path, flags, mode);
}

}  // namespace

extern "C" {

int openat(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = ForwardOpenAt("openat", dirFd, path, flags, args);
  va_end(args);
  return fd;
}

int openat64(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = ForwardOpenAt("openat64", dirFd, path, flags, args);
  va_end(args);
  return fd;
}

#if defined(SHIM_NO_HARD_LINKS)
int linkat(int, const char*, int, const char*, int) {
  errno = EPERM;
  return -1;
}
#endif

}  // extern "C"
