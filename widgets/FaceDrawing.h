// Pixel drawing on a 32-bit RGB QImage, without antialiasing, with the
// results of the classic desktop drawing calls the button face is built from:
// rectangles have right and bottom exclusive, lines leave out their end
// point, boxes cover both corners. Everything outside the image is clipped.
//
// Coordinates are logical pixels. On a surface with a device pixel ratio
// above 1 each logical pixel covers the device pixels between its scaled
// edges (2 x 2 at ratio 2), so a one-pixel line keeps its place and weight
// on a high-resolution screen; at ratio 1 logical and device pixels are one.
#pragma once

#include "widgets/SystemColors.h"

#include <QImage>

namespace xpb {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Rect Offset(int dx, int dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A blank surface of the given logical size in the given color, with as
// many device pixels as the ratio gives.
QImage MakeSurface(int width, int height, Color fill, qreal devicePixelRatio = 1.0);

// A logical coordinate on the surface's device pixels.
int ToDevice(const QImage& image, int logical);

// One row of device pixels across the whole surface, for shading computed
// per device row.
void FillDeviceRow(QImage& image, int deviceRow, Color c);

// Colors here are RGB (0x00BBGGRR); translate system colors first.
void FillRect(QImage& image, const Rect& r, Color c);
// One-pixel frame: columns left and right-1, rows top and bottom-1.
void FrameRect(QImage& image, const Rect& r, Color c);
void SetPixel(QImage& image, int x, int y, Color c);
// The first device pixel of logical pixel (x, y); outside the image:
// kInvalidColor.
inline constexpr Color kInvalidColor = 0xFFFFFFFFu;
Color GetPixel(const QImage& image, int x, int y);

// Columns x1 to x2-1 of row y.
void HorizontalLine(QImage& image, int x1, int x2, int y, Color c);
// Rows y1 to y2-1 of column x.
void VerticalLine(QImage& image, int x, int y1, int y2, Color c);
// Filled box from (x1, y1) to (x2, y2), both corners included.
void FilledBox(QImage& image, int x1, int y1, int x2, int y2, Color c);

// The dotted focus rectangle: every other logical pixel of the frame
// inverted, so drawing it twice restores the surface.
void DrawFocusRect(QImage& image, const Rect& r);

// Copies src (from its origin, one source pixel to each logical pixel) to
// dst at the box, leaving out every source pixel of the transparent color
// and source pixels outside src.
void TransparentCopy(QImage& dst, const Rect& box, const QImage& src, Color transparent);

// The desktop's greyed picture: the picture's ink (for a bitmap every pixel
// that is not white, for an icon every opaque pixel) drawn in the highlight
// color one pixel right and down, then in the shadow color in place.
void DrawGreyed(QImage& dst, int x, int y, const QImage& picture, bool isBitmap,
                Color highlight, Color shadow);

}  // namespace xpb
