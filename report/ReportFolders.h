#pragma once
// Which folders the cost sheet may go to. A program run from a user's folder
// or a USB stick writes beside itself; one installed into the system's own
// folders never writes there, even when it could (as root or as an
// administrator), and uses the per-user data folder instead.

#include <string>
#include <string_view>
#include <vector>

#include "report/SheetFile.h"

namespace report {

// Folders tried in order for the report: the program's own folder first, then
// the per-user data folder, the last, which alone is made when missing; none
// of them is used where it lies in a closed folder.
struct ReportFolders {
  std::vector<std::string> candidates;
  std::vector<ClosedFolder> closed = {};
};

// The system's own folders, UTF-8: the root folder (itself only), /usr, /bin,
// /sbin, /lib, /lib64, /opt, /etc, /var, /boot and /srv; on Windows the
// Windows folder and the Program Files folders, as the system names them.
std::vector<ClosedFolder> SystemFolders();

// True when `folder` is `top` or lies under it. Both must be absolute; they
// are compared by whole names after "." and ".." are resolved by name. On
// Windows names are compared as the file system does, without regard to
// case, and either separator may be used.
bool IsFolderUnder(std::string_view folder, std::string_view top);

// True for a folder that is one of `closed` or lies under one that holds its
// subfolders, judged by its name.
bool IsInClosedFolder(std::string_view folder, const std::vector<ClosedFolder>& closed);
// The same for SystemFolders().
bool IsSystemFolder(std::string_view folder);

// The program's folder unless its name is a system folder's, then the
// per-user data folder (neither is created here), with the system folders as
// the folders closed to the save, which judges each folder again where it
// lies. Empty names are left out.
ReportFolders ReportFoldersFor(const std::string& programFolder, const std::string& userDataFolder);

}  // namespace report
