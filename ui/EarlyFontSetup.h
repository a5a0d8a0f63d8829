#pragma once
// The font system's start on a thread of its own, while the application
// connects to the display. fontconfig reads its configuration files and the
// cache of every installed font the first time anyone asks it anything; Qt
// asks at the window's first text, on the window's thread, which then waits
// for all of it. Started before QApplication, the reading is done (or nearly)
// by then, and Qt finds the configuration loaded: the same files, the same
// rules, the same faces. Where the program is built without fontconfig this
// does nothing.

#include <thread>

namespace ui {

class EarlyFontSetup {
 public:
  EarlyFontSetup();
  ~EarlyFontSetup();
  EarlyFontSetup(const EarlyFontSetup&) = delete;
  EarlyFontSetup& operator=(const EarlyFontSetup&) = delete;

  // Returns once the reading is done; call before the first text is laid out,
  // so that Qt does not read the same files a second time beside it.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace ui
