// Times one start of a program on the X display in $DISPLAY: from the launch
// until its top-level window is mapped, and until the window's first frame is
// painted, i.e. until the pixels drawn into it (as the X server's DAMAGE
// extension reports them) cover the whole window. Then it ends the program.
//
//   startup_probe DEADLINE_MS PROGRAM [ARGUMENTS...]
//
// Prints "map <ms> paint <ms> cpu <ms>" and exits 0, or names what did not
// happen within DEADLINE_MS and exits 1. "cpu" is the time the program's
// threads had run on a processor until the paint was seen (from
// /proc/PID/task/*/schedstat): unlike the other two it hardly grows when other
// work competes for the processors. The display should be a
// private one on which nothing else draws (an Xvfb without window manager).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/DrawnPixels.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The program's output would only interleave with the probe's.
pid_t Launch(char** argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", argv[0], std::strerror(error));
    return -1;
  }
  return pid;
}

// How often the probe looks whether the program has ended.
constexpr long long kPollMs = 20;

// A top-level window of the program, and which of its pixels have been drawn
// since it was mapped.
class TopLevel {
 public:
  TopLevel() = default;
  explicit TopLevel(xcb_rectangle_t place) : place_(place) {}

  // A move keeps what was drawn (the server moves the pixels along); a new
  // size must be drawn afresh.
  void Place(xcb_rectangle_t place) {
    const bool resized = place.width != place_.width || place.height != place_.height;
    place_ = place;
    if (mapped_ && resized) Map();
  }
  // Drawing before the map is not shown; the count starts with it.
  void Map() {
    mapped_ = true;
    drawn_.Reset(place_.width, place_.height);
  }
  // Marks the drawn part of `area` (root coordinates); true once every pixel
  // of the mapped window has been drawn.
  bool Paint(const xcb_rectangle_t& area) {
    if (!mapped_ || drawn_.Complete()) return false;
    drawn_.Mark(area, place_);
    return drawn_.Complete();
  }

 private:
  xcb_rectangle_t place_{};
  bool mapped_ = false;
  DrawnPixels drawn_;
};

// Processor time of every thread of the process, in milliseconds.
double CpuMilliseconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long runNs = 0;
    if (schedstat >> runNs) total += double(runNs) / 1e6;
  }
  return total;
}

void End(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_probe DEADLINE_MS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const auto deadline = std::chrono::milliseconds(std::strtol(argv[1], nullptr, 10));

  int screenNumber = 0;
  xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "startup_probe: cannot open the display\n");
    return 2;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
  if (damage == nullptr || !damage->present) {
    std::fprintf(stderr, "startup_probe: the display has no DAMAGE extension\n");
    return 2;
  }
  ReplyPtr<xcb_damage_query_version_reply_t> version(
      xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr), &std::free);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &rootEvents);
  // Drawing into any window on the screen is damage to the root window too;
  // watching the root from before the launch cannot miss the first frame.
  xcb_damage_create(x, xcb_generate_id(x), root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  xcb_flush(x);

  const Clock::time_point start = Clock::now();
  const pid_t pid = Launch(argv + 2);
  if (pid < 0) return 1;

  std::map<xcb_window_t, TopLevel> windows;  // the program's top-level windows
  double mapMs = -1;
  double paintMs = -1;
  double cpuMs = -1;
  bool exited = false;
  const int fd = xcb_get_file_descriptor(x);
  while (paintMs < 0 && !exited) {
    const auto left = deadline - (Clock::now() - start);
    if (left <= Clock::duration::zero()) break;
    xcb_generic_event_t* event = xcb_poll_for_event(x);
    if (event == nullptr) {
      if (xcb_connection_has_error(x)) break;
      int status = 0;
      exited = waitpid(pid, &status, WNOHANG) == pid;
      pollfd wait{fd, POLLIN, 0};
      poll(&wait, 1, static_cast<int>(std::min<long long>(kPollMs, std::chrono::ceil<std::chrono::milliseconds>(left).count())));
      continue;
    }
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      if (created->parent == root)
        windows[created->window] = TopLevel({created->x, created->y, created->width, created->height});
    } else if (type == XCB_CONFIGURE_NOTIFY) {
      const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (auto it = windows.find(configured->window); it != windows.end())
        it->second.Place({configured->x, configured->y, configured->width, configured->height});
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* shown = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (auto it = windows.find(shown->window); it != windows.end()) {
        it->second.Map();
        if (mapMs < 0) mapMs = MillisecondsSince(start);
      }
    } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
      const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      for (auto& [window, topLevel] : windows) {
        if (topLevel.Paint(damaged->area)) {
          paintMs = MillisecondsSince(start);
          cpuMs = CpuMilliseconds(pid);
          break;
        }
      }
    }
    std::free(event);
  }
  End(pid);
  xcb_disconnect(x);

  if (paintMs < 0) {
    if (exited)
      std::fprintf(stderr, "startup_probe: %s ended before it painted a window\n", argv[2]);
    else
      std::fprintf(stderr, "startup_probe: %s painted no window within %lld ms%s\n", argv[2],
                   static_cast<long long>(deadline.count()), mapMs < 0 ? " (none was mapped)" : "");
    return 1;
  }
  std::printf("map %.2f paint %.2f cpu %.2f\n", mapMs, paintMs, cpuMs);
  return 0;
}
