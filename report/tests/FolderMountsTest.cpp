// The names a folder's place has in a mount table: every mount of its file
// system whose top folder holds it shows it, escaped names read back.
#include "report/FolderMounts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace report {
namespace {

// Lines with the same device number (254:0, 0:50, 0:60) are mounts of one file system, so mount 40
// shows folder /opt/victim of the root mount's disk a second time. In the text, \040 is an escaped
// blank and \134 an escaped backslash.
constexpr const char* kTable =
    "32 2 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "40 32 254:0 /opt/victim /home/u/app rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "41 32 0:50 / /opt/disk rw - tmpfs tmpfs rw\n"
    "42 32 0:50 /app /home/u/disk\\040app\\134x rw - tmpfs tmpfs rw\n"
    "43 32 0:60 /@home /home rw - btrfs /dev/vdb rw\n"
    "44 32 0:60 /@ /mnt/top rw - btrfs /dev/vdb rw\n"
    "45 32 0:70  /mnt/odd rw - tmpfs tmpfs rw\n"
    "4x6 32 0:80 / /mnt/mangled rw - tmpfs tmpfs rw\n"
    "not a mount line\n";

struct NamesCase {
  const char* name;
  int mountId;
  const char* path;
  // Compared element by element, so the order counts too; nullopt is a different answer from an
  // empty list.
  std::optional<std::vector<std::string>> names;
};

class FolderNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(FolderNamesTest, GivesEveryNameOfTheFoldersPlace) {
  const NamesCase& c = GetParam();
  EXPECT_EQ(FolderNames(ParseMountTable(kTable), c.mountId, c.path), c.names);
}

using Names = std::vector<std::string>;

// For mount 40, /home/u/app/sub is /opt/victim/sub on its disk; mount 32 shows that under / and
// mount 40 under /home/u/app, listed in table order. Paths match by whole parts: /@ is no parent
// of /@home, nor /home/u/app of /home/u/application. Number 4 must not match 4x6.
INSTANTIATE_TEST_SUITE_P(
    Mounts, FolderNamesTest,
    ::testing::Values(NamesCase{"OnTheRootMount", 32, "/home/u/calc", Names{"/home/u/calc"}},
                      NamesCase{"BindMountOfAFolder", 40, "/home/u/app/sub", Names{"/opt/victim/sub", "/home/u/app/sub"}},
                      NamesCase{"TopOfABindMount", 40, "/home/u/app", Names{"/opt/victim", "/home/u/app"}},
                      NamesCase{"EscapedMountPoint", 42, "/home/u/disk app\\x", Names{"/opt/disk/app", "/home/u/disk app\\x"}},
                      NamesCase{"ASiblingTopIsNoParent", 43, "/home/u", Names{"/home/u"}},
                      NamesCase{"PathOffItsMount", 40, "/home/u/application", std::nullopt},
                      NamesCase{"UnknownMount", 99, "/home/u", std::nullopt},
                      NamesCase{"ALineWithoutItsRootIsNoMount", 45, "/mnt/odd/x", std::nullopt},
                      NamesCase{"ALineWhoseNumberIsNoNumberIsNoMount", 4, "/mnt/mangled/x", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report
