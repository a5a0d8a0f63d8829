#pragma once
// The calls of the Windows save whose failures no test can bring about on
// demand (a full disk, a medium that turns read-only): they go through this
// table, which a test fills with its own stand-ins, and the save's answer to
// each system error is seen as a user would meet it.

#include <windows.h>

namespace report {

struct SheetFileCalls {
  decltype(&::CreateFileW) createFile = &::CreateFileW;
  decltype(&::WriteFile) writeFile = &::WriteFile;
  decltype(&::FlushFileBuffers) flushFileBuffers = &::FlushFileBuffers;
  decltype(&::MoveFileExW) moveFile = &::MoveFileExW;
};

// The calls in use, the system's own unless a test put others in.
SheetFileCalls& SheetFileSystemCalls();

}  // namespace report
