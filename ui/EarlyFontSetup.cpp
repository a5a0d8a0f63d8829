#include "ui/EarlyFontSetup.h"

#include <system_error>

#ifdef NEWSPAPER_EARLY_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace ui {

EarlyFontSetup::EarlyFontSetup() {
#ifdef NEWSPAPER_EARLY_FONTCONFIG
  try {
    // A failed start is no fault: Qt reads the configuration itself then.
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
  }
#endif
}

EarlyFontSetup::~EarlyFontSetup() { Wait(); }

void EarlyFontSetup::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace ui
