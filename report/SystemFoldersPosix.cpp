// The system's own folders on Linux: where packages put programs, libraries,
// settings and their data, where the system boots from, and the root folder
// itself (README.md, "How the cost sheet is saved", says why each is there).
#include "report/ReportFolders.h"

namespace report {

std::vector<ClosedFolder> SystemFolders() {
  return {
      {"/", false},  // only itself: the folders below it are judged on their own
      {"/usr", true}, {"/bin", true},  {"/sbin", true}, {"/lib", true}, {"/lib64", true},
      {"/opt", true}, {"/etc", true},  {"/var", true},  {"/boot", true}, {"/srv", true},
  };
}

}  // namespace report
