#pragma once
// The naive save the sheet is measured against: write() in 1 MiB pieces into
// a temporary file beside the target, then fdatasync, close and rename over
// the target "plain.htm".

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

namespace bench {

inline bool PlainWrite(const std::string& folder, const std::string& bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  const std::string temp = folder + "/plain.tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; at < bytes.size() && ok;) {
    const ssize_t put = ::write(fd, bytes.data() + at, std::min(kPiece, bytes.size() - at));
    ok = put > 0;
    at += ok ? static_cast<std::size_t>(put) : 0;
  }
  ok = ::fdatasync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok && std::rename(temp.c_str(), (folder + "/plain.htm").c_str()) == 0;
}

}  // namespace bench
