#pragma once
// A limit on the size of the files this process writes, which makes a write
// fail part way as a full disk does. Plain C++, for tests without Qt too.

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// While it lives, writes beyond `bytes` into any file fail (EFBIG) instead of
// raising SIGXFSZ; the previous limit and handler come back when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    if (previousHandler_ == SIG_ERR) return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set: the test cannot show the fault.
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_ERR;
  bool active_ = false;
};

}  // namespace testsupport
