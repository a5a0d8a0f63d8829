// Times what a user of the calculator sees while it writes a large cost
// sheet, on the X display in $DISPLAY (a private Xvfb without window manager,
// on which nothing else draws). The calculator's large-sheet question must be
// shown; the probe answers it with Return through the XTEST extension and
// times from that key press.
//
//   window_probe confirm PID WINDOW OPENER_LOG
//       Prints "confirm <realtime ns>": the moment the key was sent, for
//       comparison with the opener's own time stamp. Returns once the opener
//       log has grown.
//   window_probe repaint PID WINDOW OPENER_LOG
//       Covers the main window WINDOW with a window of its own and uncovers it
//       again, over and over, from before the key press until the opener has
//       been called. Prints "repaint <phase> <ms since the key> <ms>" for
//       each uncovering: how long until the pixels drawn into the window (as
//       the DAMAGE extension reports them) cover all of it that no other
//       window of the program hides. Each new phase is uncovered as soon as
//       it is seen, so every phase that lasts a few milliseconds has one.
//       Begins with "key <realtime ns>", the moment of the key press, and
//       ends with "phases rows <ms> sync <ms> replace <ms> opened <ms>": when
//       each phase was first seen (-1: never) and when the opener had been
//       called (within the last repaint's wait), from the key, followed by
//       a line "window shown|hidden <ms>" for each window mapped or
//       unmapped after the key (dialogs and their frames).
//   window_probe cancel PID WINDOW OPENER_LOG rows MS|sync X Y
//       Once the progress dialog is shown and MS milliseconds have passed
//       since the key (rows), or once the sheet is being synced (sync),
//       clicks the dialog's cancel button, then clicks the window at X, Y
//       (from its corner; a command that calls the opener) every 5 ms once
//       the dialog is gone. Prints "cancel <phase> <ms since the key> hidden
//       <ms> free <ms> idle <ms> opened <0|1>": from the cancel click until
//       the dialog is gone, until the window takes a command again (the
//       opener was called by one of those clicks), until every thread of the
//       program is asleep (also one that frees the cancelled file in the
//       background), and whether the sheet reached the opener after all.
//
// The phase is read from outside, from the system calls the program's
// threads are in (/proc/PID/task/*/syscall): "rows" until one of them syncs
// the sheet (fdatasync), "sync" until one of them links or renames it into
// place or syncs the folder, or none is seen syncing any more, "replace" from
// then until the opener is called, "idle" before the key.
//
// A program under Wine (--wine-server=SERVER_PID after the other arguments)
// syncs its sheet with fsync (FlushFileBuffers) in its own process, while
// its links and renames run inside the Wine server: there "sync" lasts while
// a thread of the program is in fsync or fdatasync and ends when the server
// is seen linking or renaming, or no thread syncs any more.
//
// WINDOW may be a window that a window manager has put into a frame of its
// own: the probe covers and counts the pixels of WINDOW itself and treats the
// frame as its place among the other windows.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/DrawnPixels.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "window_probe: %s\n", what.c_str());
  std::exit(1);
}

// ---------------------------------------------------------------- the program, from /proc

enum class Phase { Idle, Rows, Sync, Replace };

const char* PhaseName(Phase phase) {
  constexpr const char* kNames[] = {"idle", "rows", "sync", "replace"};
  return kNames[int(phase)];
}

// x86-64 system call numbers that mark the start of a phase.
constexpr long kFsync = 74;
constexpr long kFdatasync = 75;
constexpr long kLinkingCalls[] = {82 /* rename */, 86 /* link */, 264 /* renameat */, 265 /* linkat */,
                                  316 /* renameat2 */};

// Which calls sync the sheet and which place it, and in which process the
// placing ones are looked for.
struct SheetCalls {
  std::vector<long> syncing;
  std::vector<long> placing;
  pid_t placedBy = 0;  // the program itself when 0
};

// A Linux program syncs the sheet with fdatasync, and places it by a link or
// rename or by syncing its folder (fsync).
SheetCalls LinuxSheetCalls() {
  SheetCalls calls{{kFdatasync}, {kFsync}, 0};
  calls.placing.insert(calls.placing.end(), std::begin(kLinkingCalls), std::end(kLinkingCalls));
  return calls;
}

SheetCalls WineSheetCalls(pid_t server) {
  return {{kFsync, kFdatasync}, {std::begin(kLinkingCalls), std::end(kLinkingCalls)}, server};
}

bool Among(const std::vector<long>& calls, long call) { return std::ranges::find(calls, call) != calls.end(); }
// The sync is over when no thread has been seen in it for this many looks in
// a row (a thread running inside fdatasync shows no call at that moment).
constexpr int kLooksWithoutSync = 5;

struct Task {
  long id = 0;
  char state = '?';   // R, S, D, ... from /proc/PID/task/TID/stat
  long syscall = -1;  // the call it is in, -1 when none or running
};

std::vector<Task> Tasks(pid_t pid) {
  std::vector<Task> tasks;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    Task task;
    task.id = std::strtol(entry.path().filename().c_str(), nullptr, 10);
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold blanks; the state follows its end.
    if (const auto end = line.rfind(')'); end != std::string::npos && end + 2 < line.size())
      task.state = line[end + 2];
    std::ifstream syscall(entry.path() / "syscall");
    std::string first;
    if (syscall >> first && !first.empty() && (std::isdigit(static_cast<unsigned char>(first[0])) != 0))
      task.syscall = std::strtol(first.c_str(), nullptr, 10);
    tasks.push_back(task);
  }
  return tasks;
}

class PhaseWatch {
 public:
  PhaseWatch(pid_t pid, SheetCalls calls) : pid_(pid), calls_(std::move(calls)) {}
  void Start() {
    phase_ = Phase::Rows;
    seen_[int(phase_)] = Clock::now();
  }
  Phase Look() {
    if (phase_ == Phase::Idle || phase_ == Phase::Replace) return phase_;
    bool syncing = false;
    bool placing = false;
    for (const Task& task : Tasks(pid_)) {
      syncing = syncing || Among(calls_.syncing, task.syscall);
      placing = placing || (calls_.placedBy == 0 && Among(calls_.placing, task.syscall));
    }
    if (calls_.placedBy != 0 && phase_ == Phase::Sync) {
      for (const Task& task : Tasks(calls_.placedBy)) placing = placing || Among(calls_.placing, task.syscall);
    }
    if (phase_ == Phase::Rows && syncing) Enter(Phase::Sync);
    if (phase_ == Phase::Sync && placing) Enter(Phase::Replace);
    looksWithoutSync_ = syncing ? 0 : looksWithoutSync_ + 1;
    if (phase_ == Phase::Sync && looksWithoutSync_ >= kLooksWithoutSync) Enter(Phase::Replace);
    return phase_;
  }
  // When `phase` was first seen, if it was.
  std::optional<Clock::time_point> Seen(Phase phase) const { return seen_[int(phase)]; }

 private:
  void Enter(Phase phase) {
    phase_ = phase;
    seen_[int(phase)] = Clock::now();
  }

  pid_t pid_;
  SheetCalls calls_;
  Phase phase_ = Phase::Idle;
  int looksWithoutSync_ = 0;
  std::optional<Clock::time_point> seen_[4];
};

// Every thread asleep.
bool Idle(pid_t pid) {
  const std::vector<Task> tasks = Tasks(pid);
  return !tasks.empty() && std::ranges::all_of(tasks, [](const Task& task) { return task.state == 'S'; });
}

off_t FileSize(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 ? info.st_size : 0;
}

// ---------------------------------------------------------------- the display

struct TopLevel {
  xcb_rectangle_t place{};
  bool mapped = false;
};

// Which pixels of a window have been drawn since Start.
class Drawn {
 public:
  // `hidden` are the places of the windows above it, in root coordinates.
  void Start(xcb_rectangle_t place, const std::vector<xcb_rectangle_t>& hidden) {
    place_ = place;
    pixels_.Reset(place.width, place.height);
    for (const xcb_rectangle_t& area : hidden) pixels_.Mark(area, place_);
    active_ = true;
  }
  // True once all of the window's visible pixels are drawn.
  bool Paint(const xcb_rectangle_t& area) {
    if (!active_) return false;
    pixels_.Mark(area, place_);
    return Done();
  }
  bool Done() const { return active_ && pixels_.Complete(); }
  void Stop() { active_ = false; }

 private:
  xcb_rectangle_t place_{};
  DrawnPixels pixels_;
  bool active_ = false;
};

class Display {
 public:
  Display(xcb_window_t program, pid_t pid, std::string openerLog, SheetCalls calls)
      : program_(program), client_(program), pid_(pid), openerLog_(std::move(openerLog)),
        phases_(pid, std::move(calls)) {
    int screenNumber = 0;
    x_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x_)) Fail("cannot open the display");
    for (const auto& [extension, name] : {std::pair{&xcb_damage_id, "DAMAGE"}, std::pair{&xcb_test_id, "XTEST"}}) {
      const xcb_query_extension_reply_t* present = xcb_get_extension_data(x_, extension);
      if (present == nullptr || !present->present) Fail(std::string("the display has no ") + name + " extension");
    }
    damageEvent_ = xcb_get_extension_data(x_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    ReplyPtr<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(x_, xcb_damage_query_version(x_, 1, 1), nullptr), &std::free);
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
    root_ = screen_->root;
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    // Drawing into any window is damage to the root window too.
    xcb_damage_create(x_, xcb_generate_id(x_), root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    ReadTopLevels();
    program_ = TopLevelOf(client_);
    if (!windows_.contains(program_) || !windows_[program_].mapped) Fail("the program's window is not shown");
    ReadClientPlace();
    CreateCover();
    openerSize_ = FileSize(openerLog_.c_str());
  }
  ~Display() { xcb_disconnect(x_); }

  PhaseWatch& phases() { return phases_; }

  // When a window other than the cover was shown (true) or hidden: the
  // program's dialogs, the frames a window manager gives them.
  struct Shown {
    Clock::time_point at;
    bool shown;
  };
  const std::vector<Shown>& shownOrHidden() const { return shownOrHidden_; }

  // Handles what the server reports, for up to `wait`; true once `until`
  // holds (it is checked after every event and poll).
  template <typename Until>
  bool Pump(Clock::duration wait, Until until) {
    const Clock::time_point end = Clock::now() + wait;
    const int fd = xcb_get_file_descriptor(x_);
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
        Handle(event);
        std::free(event);
        if (until()) return true;
      }
      if (xcb_connection_has_error(x_)) Fail("the display went away");
      phases_.Look();
      if (until()) return true;
      if (Clock::now() >= end) return false;
      pollfd ready{fd, POLLIN, 0};
      poll(&ready, 1, 1);
    }
  }

  bool OpenerCalled() const { return FileSize(openerLog_.c_str()) > openerSize_; }
  // Whether a call since the start was handed something that starts so.
  bool OpenerGot(std::string_view start) const {
    std::ifstream log(openerLog_);
    log.seekg(openerSize_);
    std::string line;
    while (std::getline(log, line))
      if (line.starts_with(start)) return true;
    return false;
  }

  // Where the program's window itself (inside a frame, if it has one) is.
  xcb_rectangle_t MainPlace() const { return clientPlace_; }

  // Presses and lets go of Return.
  Clock::time_point PressReturn() {
    const xcb_keycode_t key = Keycode(0xff0d);
    xcb_test_fake_input(x_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(x_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root_, 0, 0, 0);
    return Sent();
  }

  Clock::time_point Click(int x, int y) {
    xcb_test_fake_input(x_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(x), int16_t(y), 0);
    xcb_test_fake_input(x_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(x_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    return Sent();
  }

  void Cover() {
    const xcb_rectangle_t main = MainPlace();
    const uint32_t place[] = {uint32_t(main.x), uint32_t(main.y), main.width, main.height, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(x_, cover_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         place);
    xcb_map_window(x_, cover_);
    Sent();
  }

  // Takes the cover away and starts counting the window's drawn pixels.
  Clock::time_point Uncover() {
    std::vector<xcb_rectangle_t> above;
    for (const auto& [id, window] : windows_)
      if (id != program_ && id != cover_ && window.mapped) above.push_back(window.place);
    drawn_.Start(MainPlace(), above);
    xcb_unmap_window(x_, cover_);
    return Sent();
  }
  bool Repainted() const { return drawn_.Done(); }
  void StopCounting() { drawn_.Stop(); }

  // A shown window of the program other than its main window (a dialog).
  std::optional<xcb_rectangle_t> ShownDialog() const {
    for (const auto& [id, window] : windows_)
      if (id != program_ && id != cover_ && window.mapped) return window.place;
    return std::nullopt;
  }

 private:
  // Flushes and waits until the server has handled every request so far.
  Clock::time_point Sent() {
    ReplyPtr<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr),
                                                &std::free);
    return Clock::now();
  }

  xcb_keycode_t Keycode(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(x_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(x_, xcb_get_keyboard_mapping(x_, setup->min_keycode, uint8_t(count)),
                                       nullptr),
        &std::free);
    if (!mapping) Fail("cannot read the keyboard mapping");
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    for (int i = 0; i < count * perKey; ++i)
      if (keysyms[i] == keysym) return xcb_keycode_t(setup->min_keycode + i / perKey);
    Fail("no key gives Return");
  }

  void ReadTopLevels() {
    ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x_, xcb_query_tree(x_, root_), nullptr), &std::free);
    if (!tree) Fail("cannot list the windows");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      ReplyPtr<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(x_, xcb_get_geometry(x_, children[i]), nullptr), &std::free);
      ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, children[i]), nullptr), &std::free);
      if (!geometry || !attributes) continue;
      windows_[children[i]] = {{geometry->x, geometry->y, geometry->width, geometry->height},
                               attributes->map_state == XCB_MAP_STATE_VIEWABLE};
    }
  }

  // The child of the root that holds `window`: the window itself, or the
  // frame a window manager put it into.
  xcb_window_t TopLevelOf(xcb_window_t window) {
    for (;;) {
      ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x_, xcb_query_tree(x_, window), nullptr),
                                            &std::free);
      if (!tree) Fail("the program's window is gone");
      if (tree->parent == root_ || tree->parent == XCB_NONE) return window;
      window = tree->parent;
    }
  }

  void ReadClientPlace() {
    ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x_, xcb_get_geometry(x_, client_), nullptr),
                                                &std::free);
    ReplyPtr<xcb_translate_coordinates_reply_t> corner(
        xcb_translate_coordinates_reply(x_, xcb_translate_coordinates(x_, client_, root_, 0, 0), nullptr),
        &std::free);
    if (!geometry || !corner) Fail("cannot read where the program's window is");
    clientPlace_ = {corner->dst_x, corner->dst_y, geometry->width, geometry->height};
  }

  void CreateCover() {
    cover_ = xcb_generate_id(x_);
    const xcb_rectangle_t main = MainPlace();
    // A solid colour the program never draws, painted by the server itself.
    const uint32_t values[] = {0xff00ffu, 1u};
    xcb_create_window(x_, XCB_COPY_FROM_PARENT, cover_, root_, main.x, main.y, main.width, main.height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    Sent();
  }

  void Handle(xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      if (created->parent == root_)
        windows_[created->window] = {{created->x, created->y, created->width, created->height}, false};
    } else if (type == XCB_CONFIGURE_NOTIFY) {
      const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (auto it = windows_.find(configured->window); it != windows_.end())
        it->second.place = {configured->x, configured->y, configured->width, configured->height};
      if (configured->window == program_) ReadClientPlace();
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* shown = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (auto it = windows_.find(shown->window); it != windows_.end()) it->second.mapped = true;
      if (shown->window != cover_) shownOrHidden_.push_back({Clock::now(), true});
    } else if (type == XCB_UNMAP_NOTIFY) {
      const auto* hidden = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
      if (auto it = windows_.find(hidden->window); it != windows_.end()) it->second.mapped = false;
      if (hidden->window != cover_) shownOrHidden_.push_back({Clock::now(), false});
    } else if (type == XCB_DESTROY_NOTIFY) {
      windows_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
    } else if (type == damageEvent_) {
      drawn_.Paint(reinterpret_cast<xcb_damage_notify_event_t*>(event)->area);
    }
  }

  xcb_connection_t* x_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_window_t program_;  // the top-level: the window or its frame
  xcb_window_t client_;   // the program's window itself
  xcb_rectangle_t clientPlace_{};
  xcb_window_t cover_ = 0;
  uint8_t damageEvent_ = 0;
  pid_t pid_;
  std::string openerLog_;
  off_t openerSize_ = 0;
  std::map<xcb_window_t, TopLevel> windows_;
  std::vector<Shown> shownOrHidden_;
  Drawn drawn_;
  PhaseWatch phases_;
};

// ---------------------------------------------------------------- the measurements

// How long a wait for anything the program does may last at most.
constexpr auto kPatience = 120s;
// How long the window stays covered before a phase change uncovers it.
constexpr auto kCoveredFor = 40ms;
// Where the progress dialog's cancel button is taken to be: this far left of
// and above the dialog's bottom right corner (the button sits in that corner,
// inside the dialog's margins).
constexpr int kCancelFromRight = 50;
constexpr int kCancelFromBottom = 24;
// How often a command is clicked to see whether the window takes it.
constexpr auto kCommandEvery = 5ms;
// The program is idle once every thread was asleep this many looks in a row.
constexpr int kLooksAsleep = 3;

long long RealtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

int Confirm(Display& display) {
  const long long sent = RealtimeNs();
  display.PressReturn();
  if (!display.Pump(kPatience, [&] { return display.OpenerCalled(); })) Fail("the opener was not called");
  std::printf("confirm %lld\n", sent);
  return 0;
}

// One covering and uncovering; prints the sample.
void CoverAndUncover(Display& display, std::optional<Clock::time_point> key) {
  display.Cover();
  const Phase before = display.phases().Look();
  display.Pump(kCoveredFor, [&] { return key && display.phases().Look() != before; });
  const Phase phase = display.phases().Look();
  const Clock::time_point uncovered = display.Uncover();
  if (!display.Pump(kPatience, [&] { return display.Repainted(); })) Fail("the window was not repainted");
  display.StopCounting();
  std::printf("repaint %s %.1f %.2f\n", PhaseName(phase), key ? MillisecondsBetween(*key, uncovered) : 0.0,
              MillisecondsBetween(uncovered, Clock::now()));
  std::fflush(stdout);
}

int Repaint(Display& display) {
  CoverAndUncover(display, std::nullopt);
  display.Pump(20ms, [] { return false; });
  display.Cover();
  const long long keyRealtime = RealtimeNs();
  const Clock::time_point key = display.PressReturn();
  display.phases().Start();
  // For traces of the program taken meanwhile (strace -tt tells the time of day).
  std::printf("key %lld\n", keyRealtime);
  while (!display.OpenerCalled()) CoverAndUncover(display, key);
  const Clock::time_point opened = Clock::now();
  std::printf("phases");
  for (const Phase phase : {Phase::Rows, Phase::Sync, Phase::Replace}) {
    const auto seen = display.phases().Seen(phase);
    std::printf(" %s %.1f", PhaseName(phase), seen ? MillisecondsBetween(key, *seen) : -1.0);
  }
  std::printf(" opened %.1f\n", MillisecondsBetween(key, opened));
  // Dialogs that came and went, for telling a gap that one of them caused.
  for (const auto& [at, shown] : display.shownOrHidden())
    if (at >= key) std::printf("window %s %.1f\n", shown ? "shown" : "hidden", MillisecondsBetween(key, at));
  return 0;
}

int Cancel(Display& display, pid_t pid, bool atSync, long delayMs, int commandX, int commandY) {
  const Clock::time_point key = display.PressReturn();
  display.phases().Start();
  const bool due = display.Pump(kPatience, [&] {
    if (display.OpenerCalled()) return true;
    if (!display.ShownDialog()) return false;
    return atSync ? display.phases().Look() == Phase::Sync : Clock::now() - key >= std::chrono::milliseconds(delayMs);
  });
  if (!due || display.OpenerCalled()) Fail("the sheet was done before the moment to cancel it");
  const Phase phase = display.phases().Look();
  const xcb_rectangle_t dialog = *display.ShownDialog();
  const Clock::time_point clicked =
      display.Click(dialog.x + dialog.width - kCancelFromRight, dialog.y + dialog.height - kCancelFromBottom);
  const xcb_rectangle_t window = display.MainPlace();
  double hiddenMs = -1;
  double freeMs = -1;
  double idleMs = -1;
  int asleep = 0;
  Clock::time_point lastCommand = clicked;
  display.Pump(kPatience, [&] {
    const Clock::time_point now = Clock::now();
    if (hiddenMs < 0 && !display.ShownDialog()) hiddenMs = MillisecondsBetween(clicked, now);
    // The window takes commands again once a click on the command reaches
    // the opener; clicks before are dropped by the window.
    if (freeMs < 0 && display.OpenerCalled()) freeMs = MillisecondsBetween(clicked, now);
    if (freeMs < 0 && hiddenMs >= 0 && now - lastCommand >= kCommandEvery) {
      display.Click(window.x + commandX, window.y + commandY);
      lastCommand = Clock::now();
    }
    asleep = Idle(pid) ? asleep + 1 : 0;
    if (idleMs < 0 && asleep >= kLooksAsleep) idleMs = MillisecondsBetween(clicked, now);
    return freeMs >= 0 && idleMs >= 0;
  });
  // A sheet that the cancel did not stop reaches the opener within a moment.
  display.Pump(500ms, [&] { return display.OpenerGot("file:"); });
  std::printf("cancel %s %.1f hidden %.2f free %.2f idle %.2f opened %d\n", PhaseName(phase),
              MillisecondsBetween(key, clicked), hiddenMs, freeMs, idleMs, display.OpenerGot("file:") ? 1 : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A last argument --wine-server=PID: the program runs under Wine.
  constexpr std::string_view kWineServer = "--wine-server=";
  SheetCalls calls = LinuxSheetCalls();
  if (argc > 1 && std::string_view(argv[argc - 1]).starts_with(kWineServer)) {
    calls = WineSheetCalls(pid_t(std::strtol(argv[argc - 1] + kWineServer.size(), nullptr, 10)));
    --argc;
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: window_probe confirm|repaint PID WINDOW OPENER_LOG [--wine-server=PID]\n"
                 "       window_probe cancel PID WINDOW OPENER_LOG rows MS|sync X Y [--wine-server=PID]\n");
    return 2;
  }
  const std::string_view mode = argv[1];
  const pid_t pid = pid_t(std::strtol(argv[2], nullptr, 10));
  const auto window = xcb_window_t(std::strtoul(argv[3], nullptr, 0));
  Display display(window, pid, argv[4], std::move(calls));
  if (mode == "confirm") return Confirm(display);
  if (mode == "repaint") return Repaint(display);
  if (mode == "cancel" && argc == 9 && std::string_view(argv[5]) == "rows")
    return Cancel(display, pid, false, std::strtol(argv[6], nullptr, 10), std::atoi(argv[7]), std::atoi(argv[8]));
  if (mode == "cancel" && argc == 8 && std::string_view(argv[5]) == "sync")
    return Cancel(display, pid, true, 0, std::atoi(argv[6]), std::atoi(argv[7]));
  std::fprintf(stderr, "window_probe: unknown mode %s\n", argv[1]);
  return 2;
}
