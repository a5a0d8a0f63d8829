/*
 * Writes the bytes unchanged and flushes, so buffered write failures count too.
 */
#include <cstdio>

#include "ui/ConsoleOutput.h"

namespace ui {

bool PrintToConsole(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace ui
