// Preloaded into a test's child process to make the disk slow: while the file
// named by SLOW_SYNC_GATE exists, fdatasync waits, as on a disk with much to
// write. It creates "<gate>.entered" once it waits, so the test knows.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern "C" int fdatasync(int fd) {
  using Sync = int (*)(int);
  static const Sync next = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
  if (const char* gate = std::getenv("SLOW_SYNC_GATE"); gate != nullptr && access(gate, F_OK) == 0) {
    const int entered = open((std::string(gate) + ".entered").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (entered >= 0) close(entered);
    while (access(gate, F_OK) == 0) usleep(5000);
  }
  return next(fd);
}
