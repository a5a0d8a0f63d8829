/*
 * Writes the bytes unchanged to stdout or stderr, flushing so that a late write error is reported.
 */
#include <cstdio>

#include "ui/ConsoleOutput.h"

namespace ui {

bool PrintToConsole(std::string_view text, Console to) {
  std::FILE* const stream = to == Console::Error ? stderr : stdout;
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace ui
