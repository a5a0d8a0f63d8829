#pragma once
// The program's answer to a command-line option, written where the user who
// asked reads it.

#include <string_view>

namespace ui {

// Writes UTF-8 `text` to standard output; on Windows, a windowed program
// started from a console that has no standard output of its own writes into
// that console, in the console's own characters. False when it could not be
// written.
bool PrintToConsole(std::string_view text);

}  // namespace ui
