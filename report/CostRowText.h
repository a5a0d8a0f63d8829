#pragma once
// The fixed texts of one row of the cost table. The rows are plain ASCII and
// go out as they are, without a change of code page.

#include <string_view>

namespace report {

inline constexpr std::string_view kRowOpen = "<TR>\r\n";
inline constexpr std::string_view kCellOpen = "    <TD vAlign=top align=middle>";
inline constexpr std::string_view kCellClose = "</TD>\r\n";
inline constexpr std::string_view kRowClose = "</TR>\r\n";

}  // namespace report
