#pragma once
// What the page says once it has streamed a sheet too large for a tab into a
// file the user picked: that it was saved, or why it was not. The browser
// names the file, never its folder; it reports a failed write by the name of
// its DOMException.

#include <cstdint>
#include <string>
#include <string_view>

namespace web {

// The sheet of `rows` rows is the whole of the file `fileName`, `bytes` long.
std::string FileSavedMessage(std::string_view fileName, std::int64_t bytes, std::int64_t rows);

// A write into `fileName` failed with the DOMException named `errorName`.
std::string FileNotWrittenMessage(std::string_view fileName, std::string_view errorName);

}  // namespace web
