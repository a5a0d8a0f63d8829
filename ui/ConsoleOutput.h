#pragma once
// The program's answer to a command-line option, written where the user who
// asked reads it.

#include <string_view>

namespace ui {

enum class Console : unsigned char { Output, Error };

// Writes UTF-8 `text` to standard output or standard error; on Windows, a
// windowed program started from a console that has no such output of its own
// writes into that console, in the console's own characters. False when it
// could not be written.
bool PrintToConsole(std::string_view text, Console to = Console::Output);

}  // namespace ui
