/*
 * Draws rectangles, lines, focus dots and pictures straight into the scan lines of a 32-bit
 * QImage. Fills in logical coordinates go through FillLogical, which scales the box's edges with
 * ToDevice and hands them to FillClipped, where they are clipped and written. FillDeviceRow enters
 * at FillClipped, its row being a device row already, and DrawFocusRect writes pixels itself
 * because it inverts them. The pixel ratio is read from the image on each call, so it must be set
 * before drawing.
 */
#include "widgets/FaceDrawing.h"

#include "widgets/ScreenUnits.h"

#include <algorithm>

namespace xpb {
namespace {

QRgb ToQRgb(Color c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// Only 32-bit surfaces are drawn on; any other image is left alone.
bool Drawable(const QImage& image) { return image.depth() == 32 && !image.isNull(); }

bool Inside(const QImage& image, int x, int y) {
  return Drawable(image) && x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

void FillClipped(QImage& image, int left, int top, int right, int bottom, QRgb rgb) {
  if (!Drawable(image)) {
    return;
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image.width());
  bottom = std::min(bottom, image.height());
  for (int y = top; y < bottom; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Clipping can turn the box inside out: columns 12 to 15 on an image 10 wide become left 12,
    // right 10. The max makes that range empty; without it the fill would run past the row.
    std::fill(line + left, line + std::max(left, right), rgb);
  }
}

// Fills the device pixels of the logical box [left, right) x [top, bottom).
void FillLogical(QImage& image, int left, int top, int right, int bottom, QRgb rgb) {
  FillClipped(image, ToDevice(image, left), ToDevice(image, top), ToDevice(image, right),
              ToDevice(image, bottom), rgb);
}

}  // namespace

int ToDevice(const QImage& image, int logical) {
  const qreal ratio = image.devicePixelRatio();
  return ratio == 1.0 ? logical : RoundHalfEven(logical * ratio);
}

QImage MakeSurface(int width, int height, Color fill, qreal devicePixelRatio) {
  // Rounds as ToDevice does, so the surface ends where its last logical edge falls. A negative
  // size becomes 0 and gives a null image, on which the fills do nothing.
  const auto device = [devicePixelRatio](int logical) {
    return std::max(devicePixelRatio == 1.0 ? logical : RoundHalfEven(logical * devicePixelRatio), 0);
  };
  QImage image(device(width), device(height), QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(ToQRgb(fill));
  return image;
}

void FillDeviceRow(QImage& image, int deviceRow, Color c) {
  FillClipped(image, 0, deviceRow, image.width(), deviceRow + 1, ToQRgb(c));
}

void FillRect(QImage& image, const Rect& r, Color c) {
  FillLogical(image, r.left, r.top, r.right, r.bottom, ToQRgb(c));
}

void FrameRect(QImage& image, const Rect& r, Color c) {
  // The strips below are one pixel thick whatever the size, so an empty rectangle would still
  // leave marks if it got past here.
  if (r.right <= r.left || r.bottom <= r.top) {
    return;
  }
  const QRgb rgb = ToQRgb(c);
  FillLogical(image, r.left, r.top, r.right, r.top + 1, rgb);
  FillLogical(image, r.left, r.bottom - 1, r.right, r.bottom, rgb);
  FillLogical(image, r.left, r.top, r.left + 1, r.bottom, rgb);
  FillLogical(image, r.right - 1, r.top, r.right, r.bottom, rgb);
}

void SetPixel(QImage& image, int x, int y, Color c) { FillLogical(image, x, y, x + 1, y + 1, ToQRgb(c)); }

Color GetPixel(const QImage& image, int x, int y) {
  const int dx = ToDevice(image, x);
  const int dy = ToDevice(image, y);
  if (!Inside(image, dx, dy)) {
    return kInvalidColor;
  }
  const QRgb rgb = image.pixel(dx, dy);
  return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The ends may come in either order and the larger is left out: 5 to 2 paints columns 2, 3 and 4.
void HorizontalLine(QImage& image, int x1, int x2, int y, Color c) {
  FillLogical(image, std::min(x1, x2), y, std::max(x1, x2), y + 1, ToQRgb(c));
}

void VerticalLine(QImage& image, int x, int y1, int y2, Color c) {
  FillLogical(image, x, std::min(y1, y2), x + 1, std::max(y1, y2), ToQRgb(c));
}

void FilledBox(QImage& image, int x1, int y1, int x2, int y2, Color c) {
  FillLogical(image, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1,
              std::max(y1, y2) + 1, ToQRgb(c));
}

void DrawFocusRect(QImage& image, const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) {
    return;
  }
  // The dots sit on the surface's checkerboard, so they line up the same way
  // wherever the rectangle is; each frame pixel is inverted exactly once.
  const auto invert = [&image](int x, int y) {
    if (((x + y) % 2) != 0) {
      return;
    }
    for (int dy = ToDevice(image, y); dy < ToDevice(image, y + 1); ++dy) {
      for (int dx = ToDevice(image, x); dx < ToDevice(image, x + 1); ++dx) {
        if (Inside(image, dx, dy)) {
          reinterpret_cast<QRgb*>(image.scanLine(dy))[dx] ^= 0x00FFFFFFu;
        }
      }
    }
  };
  for (int x = r.left; x < r.right; ++x) {
    invert(x, r.top);
    if (r.bottom - 1 != r.top) invert(x, r.bottom - 1);
  }
  // The corners were done with the rows above; inverting one again would wipe out its dot. The
  // checks against r.top and r.left prevent the same in one-pixel-thin rectangles.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.right - 1 != r.left) invert(r.right - 1, y);
  }
}

void TransparentCopy(QImage& dst, const Rect& box, const QImage& src, Color transparent) {
  const QImage source = src.format() == QImage::Format_RGB32
                            ? src
                            : src.convertToFormat(QImage::Format_RGB32);
  // Key and pixel both get 0xFF as top byte, since that byte of an RGB32 pixel carries no colour
  // and could make equal colours differ.
  const QRgb key = ToQRgb(transparent & 0x00FFFFFFu);
  for (int sy = 0; sy < box.Height() && sy < source.height(); ++sy) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
    for (int sx = 0; sx < box.Width() && sx < source.width(); ++sx) {
      const QRgb rgb = line[sx] | 0xFF000000u;
      if (rgb != key) {
        FillLogical(dst, box.left + sx, box.top + sy, box.left + sx + 1, box.top + sy + 1, rgb);
      }
    }
  }
}

void DrawGreyed(QImage& dst, int x, int y, const QImage& picture, bool isBitmap,
                Color highlight, Color shadow) {
  if (picture.isNull()) {
    return;
  }
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  // For a bitmap only exact white is left out. Icon pixels count from alpha 128 up, so soft edges
  // come out either solid or missing.
  const auto isInk = [&](int px, int py) {
    const QRgb rgb = source.pixel(px, py);
    if (isBitmap) {
      return (rgb & 0x00FFFFFFu) != 0x00FFFFFFu;
    }
    return qAlpha(rgb) >= 128;
  };
  const QRgb hi = ToQRgb(highlight);
  const QRgb sh = ToQRgb(shadow);
  // The shadow goes last and wins where the copies overlap: with x and y 0, ink at (3, 3) and (4,
  // 4) leaves highlight only at (5, 5).
  for (int pass = 0; pass < 2; ++pass) {
    const int offset = pass == 0 ? 1 : 0;
    for (int py = 0; py < source.height(); ++py) {
      for (int px = 0; px < source.width(); ++px) {
        if (isInk(px, py)) {
          const int lx = x + px + offset;
          const int ly = y + py + offset;
          FillLogical(dst, lx, ly, lx + 1, ly + 1, pass == 0 ? hi : sh);
        }
      }
    }
  }
}

}  // namespace xpb
