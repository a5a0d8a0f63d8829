// The system's own folders on Linux: where a package puts programs,
// libraries and settings.
#include "report/ReportFolders.h"

namespace report {
namespace {

constexpr std::string_view kSystemFolders[] = {"/usr", "/bin", "/sbin", "/lib", "/opt", "/etc"};

}  // namespace

std::vector<std::string> SystemFolders() { return {std::begin(kSystemFolders), std::end(kSystemFolders)}; }

}  // namespace report
