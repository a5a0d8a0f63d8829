#pragma once
// What kept a sheet from its folder, as far as the system's error tells: the
// save's answer and the command's, which the messages speak of.

#include <cstdint>

namespace report {

enum class WriteTrouble : std::uint8_t {
  Other,         // anything else: an I/O error, a file size limit, a missing folder
  DiskFull,      // no space left on the disk, or the user's quota used up
  Refused,       // the folder or its disk refuses writes: read-only, or no permission
  SheetInUse,    // another program has the sheet open and keeps it from being replaced
  SystemFolder,  // every folder tried is a system folder, where the sheet never goes (the command's)
};

}  // namespace report
