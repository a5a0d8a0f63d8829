#pragma once
// Which folders the cost sheet may go to. A program run from a user's folder
// or a USB stick writes beside itself; one installed into the system's own
// folders never writes there, even when it could (as root), and uses the
// per-user data folder instead.

#include <string>
#include <string_view>

#include "report/Calculation.h"

namespace report {

// True for a folder under /usr, /bin, /sbin, /lib, /opt or /etc (absolute,
// '/'-separated; "." and ".." are resolved by name).
bool IsSystemFolder(std::string_view folder);

// The program's folder unless it is a system folder, then the per-user data
// folder (neither is created here). Empty names are left out.
ReportFolders ReportFoldersFor(const std::string& programFolder, const std::string& userDataFolder);

}  // namespace report
