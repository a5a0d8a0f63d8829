#include "ui/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define NEWSPAPER_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NEWSPAPER_LEAK_CHECK 1
#endif
#endif
#ifdef NEWSPAPER_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace ui {

void EndProgram(int status) {
  std::fflush(nullptr);
#ifdef NEWSPAPER_LEAK_CHECK
  // The leak check runs at exit, which is skipped here: it runs now instead.
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

}  // namespace ui
