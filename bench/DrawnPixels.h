#pragma once
// Which pixels of a window have been drawn, from the X server's damage
// reports: the probes of the benchmarks count a window as painted once every
// pixel of it has been reported.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <vector>

class DrawnPixels {
 public:
  // Nothing drawn yet of a window of that size.
  void Reset(int width, int height) {
    width_ = width;
    height_ = height;
    left_ = std::size_t(width) * height;
    drawn_.assign(left_, false);
  }
  // Marks the part of `area` (root coordinates) that lies inside the window
  // whose place on the root is `place`.
  void Mark(const xcb_rectangle_t& area, const xcb_rectangle_t& place) {
    const int x0 = std::max(0, area.x - place.x);
    const int y0 = std::max(0, area.y - place.y);
    const int x1 = std::min<int>(width_, area.x + area.width - place.x);
    const int y1 = std::min<int>(height_, area.y + area.height - place.y);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        auto pixel = drawn_[std::size_t(y) * width_ + x];
        if (!pixel) {
          pixel = true;
          --left_;
        }
      }
    }
  }
  bool Complete() const { return left_ == 0; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<bool> drawn_;
  std::size_t left_ = 0;
};
