#pragma once
// Qt ends a program whose platform plugin reaches no display with an English
// message and an abort (status 134). While the application connects to its
// display, Qt's messages are held back: should the connection fail, the user
// is told in Russian why, and the program ends with status 1; once it is
// connected, the held messages go on as they came.

#include <string>
#include <string_view>

namespace ui {

// The program ends with this status when it reaches no display.
inline constexpr int kNoDisplayExitCode = 1;

// What the user is told, from the environment's DISPLAY and WAYLAND_DISPLAY
// (empty when unset). UTF-8, one line.
std::string NoDisplayMessage(std::string_view display, std::string_view waylandDisplay);

class DisplayConnectionWatch {
 public:
  DisplayConnectionWatch();  // from here on Qt's messages are held
  ~DisplayConnectionWatch();  // Connected(), unless it was called
  DisplayConnectionWatch(const DisplayConnectionWatch&) = delete;
  DisplayConnectionWatch& operator=(const DisplayConnectionWatch&) = delete;

  // The application has its display: the messages held so far go on.
  void Connected();

 private:
  bool watching_ = true;
};

}  // namespace ui
