#pragma once
// Text typed into the window, written into the cost sheet as text: the
// characters that open markup or end an attribute ("&", "<", ">", '"') become
// character references, and every control character but tab (C0, DEL and C1)
// becomes "&#65533;", the replacement character, so a pasted NUL or line
// break cannot reach the page. The rest goes through the sheet's code page as
// AppendWindows1251 writes it; a text without any of these characters comes
// out byte for byte as AppendWindows1251 alone would write it.

#include <string>
#include <string_view>

namespace report {

void AppendHtmlText(std::string& out, std::string_view utf8);

}  // namespace report
