// newspaper-cost.com, the console face of the windowed newspaper-cost.exe
// beside it. A console waits for a console program but not for a windowed
// one: "newspaper-cost.exe --help" prints after the prompt has come back.
// Typed without its extension, "newspaper-cost --help" runs this file instead
// (the console tries .COM before .EXE), which starts the program with the same
// arguments, hands its answer to the console and ends, with the program's
// status, once the program has ended.
#include <windows.h>

#include <string>

namespace {

// This file's folder and the windowed program's name in it.
std::wstring WindowedProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t folderEnd = path.find_last_of(L"\\/");
  return path.substr(0, folderEnd == std::wstring::npos ? 0 : folderEnd + 1) + L"newspaper-cost.exe";
}

// The command line after its first word, this program's own name (in quotes
// or not): the arguments exactly as they were typed.
const wchar_t* ArgumentsAsTyped(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  return line;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void Inheritable(HANDLE handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 1);
}

// UTF-8 bytes written to a console as the UTF-16 it shows whatever its code
// page, or to a file or a pipe as they are.
void Write(HANDLE out, const std::string& utf8) {
  if (utf8.empty()) return;
  DWORD written = 0;
  if (IsConsole(out)) {
    const int size = static_cast<int>(utf8.size());
    const int wideSize = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), wideSize);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}

}  // namespace

int main() {
  const std::wstring program = WindowedProgram();
  std::wstring command = L"\"" + program + L"\"" + ArgumentsAsTyped(GetCommandLineW());

  // The windowed program writes its answer as UTF-8 into a file or a pipe; a
  // console gets it through a pipe of this program's, which turns it into the
  // console's text.
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE answer = nullptr;
  HANDLE programOut = out;
  if (IsConsole(out)) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&answer, &programOut, &inherited, 0)) return 1;
    SetHandleInformation(answer, HANDLE_FLAG_INHERIT, 0);
  }
  for (HANDLE handle : {in, programOut, err}) Inheritable(handle);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = programOut;
  startup.hStdError = err;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    Write(err, "newspaper-cost: не удалось запустить программу newspaper-cost.exe, которая должна лежать рядом.\r\n");
    return 1;
  }
  CloseHandle(started.hThread);
  if (answer != nullptr) {
    CloseHandle(programOut);  // the pipe ends when the program's copy of it closes
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(answer, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(answer);
    Write(out, bytes);
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hProcess);
  return static_cast<int>(status);
}
