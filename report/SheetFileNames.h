#pragma once
// The names a sheet's save uses beside the sheet "NAME" itself: the
// temporary ".NAME.<random>.tmp" and the copy handed to the browser
// ".NAME.<random>.EXT" (EXT: the sheet's own extension). Random parts are
// kRandomLength letters and digits.

#include <cstddef>
#include <string>
#include <string_view>

namespace report {

inline constexpr std::size_t kRandomLength = 12;
// Random names clash rarely; a name is given up after this many clashes.
inline constexpr int kNameAttempts = 100;

// ".NAME.": how both patterns begin.
std::string SaveNamePrefix(std::string_view fileName);
std::string TemporarySheetName(std::string_view fileName);
std::string HandedSheetName(std::string_view fileName);
// True for a name of either pattern for this sheet, and for nothing else.
bool IsSaveLeftoverName(std::string_view name, std::string_view fileName);
// The platform's path separators; JoinPath puts the first.
#if defined(_WIN32)
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif
// The folder joined with a name by the platform's separator.
std::string JoinPath(const std::string& folder, std::string_view name);

// Offers `take` names made by `makeName` until it answers anything but
// `clash` (it took the name, or failed otherwise) and returns that answer;
// `clash` once kNameAttempts names clashed.
template <class Error, class Take>
Error TakeNewName(std::string (*makeName)(std::string_view), std::string_view fileName, Error clash, Take take) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (const Error error = take(makeName(fileName)); error != clash) return error;
  }
  return clash;
}

}  // namespace report
