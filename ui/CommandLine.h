#pragma once
// The program's own command-line options, --help and --version: answered
// before anything connects to a display, so that they work in a terminal
// without one. Qt's own options (-platform, -style, ...) are left to Qt; any
// other argument is refused with the usage, before any display is sought.

#include <optional>
#include <span>
#include <string>

namespace ui {

// What the program prints instead of opening its window, and exits with.
struct CommandLineAnswer {
  std::string text;  // UTF-8
  int exitCode = 0;
  bool toErrorOutput = false;  // a refusal; the answers go to standard output
};

// A refused argument ends the program with this status, as command-line
// programs end on a usage error.
inline constexpr int kUsageErrorExitCode = 2;

// The answer to the first argument in `arguments` (argv without the
// program's name) that is one of the program's options or none of Qt's;
// nullopt when every argument is Qt's.
std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> arguments);

// The same for main's arguments, with the answer printed: its exit code, or
// nullopt when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace ui
