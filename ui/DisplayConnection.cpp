/*
 * Captures Qt's log output while the application connects to its display, so that a failed
 * connection ends in a Russian explanation instead of Qt's abort. The watch's constructor makes
 * Hold Qt's message handler and keeps the one it replaced; Hold stores a message in one
 * process-wide list, or prints the reason and exits on a fatal one. Connected restores the earlier
 * handler and replays the list in order of arrival.
 */
#include "ui/DisplayConnection.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "ui/ConsoleOutput.h"

namespace ui {
namespace {

constexpr std::string_view kDesktopSession = " Калькулятор открывает окно: запустите его в графическом сеансе рабочего стола.\n";

// A message with its context, which Qt lends only for the call.
struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

struct Held {
  std::mutex mutex;
  QtMessageHandler previous = nullptr;
  std::vector<HeldMessage> messages;
};

// A Qt message handler is a plain function with no object behind it, so Hold and the watch meet in
// this one shared store.
Held& HeldState() {
  static Held held;
  return held;
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt's platform plugin found no display, and Qt would abort now.
    PrintToConsole(NoDisplayMessage(Environment("DISPLAY"), Environment("WAYLAND_DISPLAY")), Console::Error);
    // _Exit runs no destructors or exit handlers; returning from here would let Qt go on to its
    // abort.
    std::_Exit(kNoDisplayExitCode);
  }
  Held& held = HeldState();
  const std::lock_guard lock(held.mutex);
  held.messages.push_back({type, context.file != nullptr ? context.file : "", context.line,
                           context.function != nullptr ? context.function : "",
                           context.category != nullptr ? context.category : "", text});
}

}  // namespace

std::string NoDisplayMessage(std::string_view display, std::string_view waylandDisplay) {
  std::string message = "newspaper-cost: ";
  // DISPLAY wins when both are set: ":0" with "wayland-0" names ":0".
  const std::string_view named = !display.empty() ? display : waylandDisplay;
  if (named.empty()) {
    message += "нет графического дисплея: не задана ни переменная DISPLAY, ни WAYLAND_DISPLAY.";
  } else {
    message += "не удалось подключиться к графическому дисплею «";
    message += named;
    message += "».";
  }
  message += kDesktopSession;
  return message;
}

DisplayConnectionWatch::DisplayConnectionWatch() {
  Held& held = HeldState();
  const std::lock_guard lock(held.mutex);
  held.previous = qInstallMessageHandler(&Hold);
}

DisplayConnectionWatch::~DisplayConnectionWatch() { Connected(); }

void DisplayConnectionWatch::Connected() {
  // Lets the destructor follow an explicit call without restoring or replaying twice.
  if (!watching_) return;
  watching_ = false;
  Held& held = HeldState();
  std::vector<HeldMessage> messages;
  QtMessageHandler previous = nullptr;
  {
    const std::lock_guard lock(held.mutex);
    qInstallMessageHandler(held.previous);
    previous = held.previous;
    messages.swap(held.messages);
  }
  // Replayed after the lock is released, so a slow handler keeps no other thread waiting in Hold.
  for (const HeldMessage& message : messages) {
    if (previous == nullptr) {
      std::fprintf(stderr, "%s\n", qUtf8Printable(message.text));
      continue;
    }
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    previous(message.type, context, message.text);
  }
}

}  // namespace ui
