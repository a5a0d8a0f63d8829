#pragma once
// The program's own command-line options, --help and --version: answered
// before anything connects to a display, so that they work in a terminal
// without one. Every other argument is left to Qt (-platform, -style, ...).

#include <optional>
#include <span>
#include <string>

namespace ui {

// What the program prints instead of opening its window, and exits with.
struct CommandLineAnswer {
  std::string text;  // UTF-8, for standard output
  int exitCode = 0;
};

// The answer to the first of the program's options in `arguments` (argv
// without the program's name); nullopt when there is none.
std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> arguments);

// The same for main's arguments, with the answer printed: its exit code, or
// nullopt when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace ui
