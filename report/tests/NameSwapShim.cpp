// Preloaded into a test's child process to move a file onto a leftover's name
// at the worst moment: when the save's remover takes its read lock on the
// leftover, NAME_SWAP_FROM is renamed onto NAME_SWAP_TO first, once.
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

using Fcntl = int (*)(int, int, ...);

void SwapBeforeTheReadLock(int cmd, const struct flock* lock) {
  static bool swapped = false;
  if (swapped || cmd != F_OFD_SETLK || lock == nullptr || lock->l_type != F_RDLCK) return;
  const char* from = std::getenv("NAME_SWAP_FROM");
  const char* to = std::getenv("NAME_SWAP_TO");
  if (from == nullptr || to == nullptr) return;
  swapped = true;
  std::rename(from, to);
}

int Forward(const char* name, int fd, int cmd, va_list args) {
  // Every command this program uses takes one pointer or integer argument,
  // or none; a pointer-sized read covers them all.
  void* argument = va_arg(args, void*);
  if (cmd == F_OFD_SETLK) SwapBeforeTheReadLock(cmd, static_cast<const struct flock*>(argument));
  const Fcntl next = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, name));
  return next(fd, cmd, argument);
}

}  // namespace

extern "C" {

int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  const int result = Forward("fcntl", fd, cmd, args);
  va_end(args);
  return result;
}

int fcntl64(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  const int result = Forward("fcntl64", fd, cmd, args);
  va_end(args);
  return result;
}

}  // extern "C"
