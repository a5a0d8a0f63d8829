#pragma once
// Where an open folder really lies, by the mount table: a bind mount shows a
// folder of one file system under a second name, and ".." at the mount's root
// leads to the second name's parent, never to the first. Every mount of the
// same file system that shows the folder's place gives it a name; the folder
// lies under each of them, whichever one led to it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// One line of the mount table (/proc/self/mountinfo), its paths unescaped.
struct MountEntry {
  int id = 0;
  std::string device;      // "major:minor" of the file system
  std::string root;        // the mount's top folder, inside its file system
  std::string mountPoint;  // where that folder shows, in this namespace
};

// The lines of the mount table text that read as mounts.
std::vector<MountEntry> ParseMountTable(std::string_view text);

// The names in this namespace of the folder named `path` (as the system names
// it, links resolved) on the mount numbered `mountId`: one for each mount of
// its file system whose top folder holds it. nullopt when the mount or the
// path does not fit the table.
std::optional<std::vector<std::string>> FolderNames(const std::vector<MountEntry>& mounts, int mountId,
                                                    const std::string& path);

// The names of the folder open as `dirFd`, from the system's own table;
// nullopt when the system does not tell where it lies.
std::optional<std::vector<std::string>> OpenFolderNames(int dirFd);

}  // namespace report
