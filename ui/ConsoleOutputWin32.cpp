// A windowed program has no console of its own. Started from one, it writes
// into its parent's console through CONOUT$, in UTF-16 (a console's code page
// is rarely UTF-8); with its output redirected into a file or a pipe, it
// writes the UTF-8 bytes there, with the line breaks a Windows reader expects.
#include <windows.h>

#include <QString>

#include <string>

#include "ui/ConsoleOutput.h"

namespace ui {
namespace {

std::string WithWindowsLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The parent's console, when the program was started from one.
HANDLE ParentConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace

bool PrintToConsole(std::string_view text, Console to) {
  const std::string lines = WithWindowsLineBreaks(text);
  HANDLE out = GetStdHandle(to == Console::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) out = ParentConsole();
  if (out == INVALID_HANDLE_VALUE) return false;

  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size())).toStdWString();
    DWORD written = 0;
    return WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
  DWORD written = 0;
  return WriteFile(out, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) &&
         written == lines.size();
}

}  // namespace ui
