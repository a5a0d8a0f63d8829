// A disk that does not answer, preloaded into the program (LD_PRELOAD): a
// sync waits for as long as the file named by NEWSPAPER_HELD_DISK exists,
// after creating that name with ".waiting" appended, so that a test sees the
// sync waiting on the disk. Without the variable the syncs are the system's.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern "C" int fdatasync(int fd) {
  if (const char* held = std::getenv("NEWSPAPER_HELD_DISK"); held != nullptr && access(held, F_OK) == 0) {
    const std::string waiting = std::string(held) + ".waiting";
    const int marker = open(waiting.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) close(marker);
    while (access(held, F_OK) == 0) usleep(10000);
  }
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}
