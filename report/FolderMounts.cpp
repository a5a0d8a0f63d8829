/*
 * Finds the paths under which an open folder can be reached when its file system is mounted in
 * more than one place. OpenFolderNames asks /proc for the descriptor's mount number, its resolved
 * path and the mount table, and gives up if one of them cannot be had. ParseMountTable turns the
 * table into entries, and FolderNames maps the path through its own mount to a place inside the
 * file system, then back out through each mount of the same device that holds that place. No state
 * is kept between calls.
 */
#include "report/FolderMounts.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>

namespace report {
namespace {

constexpr std::string_view kMountIdField = "mnt_id:";

// The table writes a space, a tab, a newline and a backslash in a path as a
// backslash and three octal digits.
std::string Unescaped(std::string_view field) {
  constexpr std::size_t kCodeDigits = 3;
  constexpr int kOctal = 8;
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const std::string_view code = field.substr(i + 1, kCodeDigits);
    unsigned char byte = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), byte, kOctal);
    // All three characters must read as one octal byte: "\040" becomes a space, while "\04x", a
    // code above 377 or a backslash near the end stays as written.
    if (field[i] == '\\' && code.size() == kCodeDigits && error == std::errc() && end == code.data() + code.size()) {
      text += static_cast<char>(byte);
      i += kCodeDigits;
    } else {
      text += field[i];
    }
  }
  return text;
}

// What follows `top` in `path`: empty for the folder itself, else from the
// separator on; nullopt when `path` does not lie in `top`.
std::optional<std::string_view> Below(std::string_view path, std::string_view top) {
  // The root is the one top that ends in a separator, so the general test below would fail for it.
  if (top == "/") return path == "/" ? std::string_view() : path;
  if (path == top) return std::string_view();
  // The separator test keeps "/mnt10" from counting as a folder inside "/mnt1".
  if (path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/') return path.substr(top.size());
  return std::nullopt;
}

std::string Joined(std::string_view top, std::string_view rest) {
  if (rest.empty()) return std::string(top);
  // Here `rest` already starts with a slash; adding it to "/" would double it.
  if (top == "/") return std::string(rest);
  return std::string(top) + std::string(rest);
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read to the end of the stream, since files under /proc report a size of 0.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The number of the mount that the descriptor's file lies on.
std::optional<int> MountIdOf(int fd) {
  const std::optional<std::string> info = ReadText("/proc/self/fdinfo/" + std::to_string(fd));
  if (!info) return std::nullopt;
  std::string_view text = *info;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(kMountIdField)) continue;
    line.remove_prefix(kMountIdField.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    int id = 0;
    const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), id);
    if (error == std::errc() && next == line.data() + line.size()) return id;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the
  // mount's number, its parent's, the device, the root, the mount point, ...
  constexpr std::size_t kFieldsRead = 5;
  std::vector<MountEntry> mounts;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    // For a last line without a newline this passes the end of the text and ends the loop.
    at = end + 1;
    std::string_view fields[kFieldsRead];
    std::size_t count = 0;
    for (std::size_t from = 0; count < kFieldsRead && from < line.size(); ++count) {
      const std::size_t space = std::min(line.find(' ', from), line.size());
      fields[count] = line.substr(from, space - from);
      from = space + 1;
    }
    if (count < kFieldsRead) continue;
    MountEntry entry;
    const auto [next, error] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), entry.id);
    if (error != std::errc() || next != fields[0].data() + fields[0].size()) continue;
    entry.device = std::string(fields[2]);
    // Unescaped only after the line is split, so a space inside a path cannot be taken for a
    // field's end.
    entry.root = Unescaped(fields[3]);
    entry.mountPoint = Unescaped(fields[4]);
    // Below and Joined count on paths that start with a slash.
    if (!entry.root.starts_with('/') || !entry.mountPoint.starts_with('/')) continue;
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

std::optional<std::vector<std::string>> FolderNames(const std::vector<MountEntry>& mounts, int mountId,
                                                    const std::string& path) {
  const MountEntry* own = nullptr;
  for (const MountEntry& mount : mounts) {
    if (mount.id == mountId) own = &mount;
  }
  if (own == nullptr) return std::nullopt;
  const std::optional<std::string_view> rest = Below(path, own->mountPoint);
  if (!rest) return std::nullopt;
  // The folder's place inside its file system, then every name it shows under.
  const std::string place = Joined(own->root, *rest);
  std::vector<std::string> names;
  for (const MountEntry& mount : mounts) {
    // With root "/" at "/data" and root "/docs" at "/srv/docs" on one device, "/srv/docs/a" has
    // the place "/docs/a" and gets the names "/data/docs/a" and "/srv/docs/a".
    if (mount.device != own->device) continue;
    if (const std::optional<std::string_view> below = Below(place, mount.root)) {
      names.push_back(Joined(mount.mountPoint, *below));
    }
  }
  return names;
}

std::optional<std::vector<std::string>> OpenFolderNames(int dirFd) {
  const std::optional<int> mountId = MountIdOf(dirFd);
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
  const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
  const std::optional<std::string> table = ReadText("/proc/self/mountinfo");
  // readlink cuts a long path without an error, so a full buffer counts as a failure. The length
  // is tested before the first byte is read, and a target that is not a path, such as a pipe's, is
  // refused by its missing slash.
  if (!mountId || !table || length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || buffer[0] != '/') {
    return std::nullopt;
  }
  // readlink writes no terminating NUL, so the length sets the end of the path.
  return FolderNames(ParseMountTable(*table), *mountId, std::string(buffer, static_cast<std::size_t>(length)));
}

}  // namespace report
