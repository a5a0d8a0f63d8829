// How soon a window repaints once uncovered, on the X display in $DISPLAY:
// covers the window with one of its own, uncovers it and times until the
// pixels drawn where the cover was (into the window or a dialog on top of it,
// as the X server's DAMAGE extension reports them) fill that place again;
// again and again for a while.
//
//   repaint_probe WINDOW DURATION_MS [INTERVAL_MS]
//
// WINDOW is the X window id (decimal, as xdotool prints it). Each uncovering
// prints "<ms since the start> <ms until repainted>"; the end prints
// "uncovered <n> median <ms> max <ms>". A window that does not repaint within
// 2 s counts as 2000 ms. The display should be a private one (an Xvfb
// without window manager).
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGiveUpMs = 2000;
// How long the window stays covered each time.
constexpr auto kCovered = std::chrono::milliseconds(20);

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Events that came while the window was covered do not count.
void Drain(xcb_connection_t* x) {
  while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: repaint_probe WINDOW DURATION_MS [INTERVAL_MS]\n");
    return 2;
  }
  const auto target = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const double durationMs = std::strtod(argv[2], nullptr);
  const auto interval = std::chrono::milliseconds(argc > 3 ? std::strtol(argv[3], nullptr, 10) : 100);

  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "repaint_probe: cannot open the display\n");
    return 2;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
  if (damage == nullptr || !damage->present) {
    std::fprintf(stderr, "repaint_probe: the display has no DAMAGE extension\n");
    return 2;
  }
  ReplyPtr<xcb_damage_query_version_reply_t> version(
      xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr), &std::free);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x, xcb_get_geometry(x, target), nullptr),
                                              &std::free);
  ReplyPtr<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, target, screen->root, 0, 0), nullptr),
      &std::free);
  if (!geometry || !place) {
    std::fprintf(stderr, "repaint_probe: no window %s\n", argv[1]);
    return 2;
  }
  const int width = geometry->width;
  const int height = geometry->height;

  const xcb_window_t cover = xcb_generate_id(x);
  const uint32_t coverValues[] = {screen->black_pixel, 1};  // background, override-redirect
  xcb_create_window(x, XCB_COPY_FROM_PARENT, cover, screen->root, place->dst_x, place->dst_y,
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, coverValues);
  // Drawing into any window is damage to the root window too: what the window
  // and its dialogs on top draw where the cover was counts.
  xcb_damage_create(x, xcb_generate_id(x), screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  xcb_flush(x);

  std::vector<double> times;
  std::vector<bool> drawn;
  const Clock::time_point start = Clock::now();
  const int fd = xcb_get_file_descriptor(x);
  while (MillisecondsSince(start) < durationMs) {
    const Clock::time_point round = Clock::now();
    xcb_map_window(x, cover);
    xcb_flush(x);
    std::this_thread::sleep_for(kCovered);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // the server has handled the map
    Drain(x);
    drawn.assign(std::size_t(width) * height, false);
    std::size_t left = drawn.size();
    xcb_unmap_window(x, cover);
    xcb_flush(x);
    const Clock::time_point uncovered = Clock::now();
    double repaintMs = kGiveUpMs;
    while (left > 0 && MillisecondsSince(uncovered) < kGiveUpMs) {
      xcb_generic_event_t* event = xcb_poll_for_event(x);
      if (event == nullptr) {
        if (xcb_connection_has_error(x)) break;
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 1);
        continue;
      }
      if ((event->response_type & 0x7f) == damage->first_event + XCB_DAMAGE_NOTIFY) {
        const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        const int x0 = std::max(0, damaged->area.x - place->dst_x);
        const int y0 = std::max(0, damaged->area.y - place->dst_y);
        const int x1 = std::min(width, damaged->area.x + damaged->area.width - place->dst_x);
        const int y1 = std::min(height, damaged->area.y + damaged->area.height - place->dst_y);
        for (int py = y0; py < y1; ++py) {
          for (int px = x0; px < x1; ++px) {
            auto pixel = drawn[std::size_t(py) * width + px];
            if (!pixel) {
              pixel = true;
              --left;
            }
          }
        }
        if (left == 0) repaintMs = MillisecondsSince(uncovered);
      }
      std::free(event);
    }
    times.push_back(repaintMs);
    std::printf("%.1f %.2f\n", std::chrono::duration<double, std::milli>(uncovered - start).count(), repaintMs);
    std::fflush(stdout);
    if (repaintMs >= kGiveUpMs) break;
    std::this_thread::sleep_until(round + interval);
  }
  xcb_disconnect(x);
  if (times.empty()) return 1;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("uncovered %zu median %.2f max %.2f\n", sorted.size(), sorted[sorted.size() / 2], sorted.back());
  return 0;
}
