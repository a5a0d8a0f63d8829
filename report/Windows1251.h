#pragma once
// The cost sheet's code page. Text arrives as UTF-8 and is stored one byte per
// character in Windows-1251. A character the code page has no byte for is
// written as an HTML numeric character reference ("&#937;" for Ω), so a
// browser still shows what was typed. Bytes that are not well-formed UTF-8
// become U+FFFD, one for each maximal ill-formed part, written as "&#65533;".

#include <string>
#include <string_view>

namespace report {

void AppendWindows1251(std::string& out, std::string_view utf8);
std::string ToWindows1251(std::string_view utf8);

}  // namespace report
