#include "widgets/Picture.h"

#include <cmath>

namespace xpb {
namespace {

PicturePtr MakePicture(PictureKind kind, QImage image) {
  auto picture = std::make_shared<Picture>();
  picture->kind = image.isNull() ? PictureKind::None : kind;
  picture->himetricWidth = PixelsToHimetric(image.width());
  picture->himetricHeight = PixelsToHimetric(image.height());
  picture->image = std::move(image);
  return picture;
}

}  // namespace

int RoundHalfEven(double v) {
  if (!std::isfinite(v)) {
    return 0;
  }
  const double floor = std::floor(v);
  const double fraction = v - floor;
  double result = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
    result = floor + 1.0;
  }
  // Values beyond 32 bits cannot come from a face size; clamp instead of
  // overflowing.
  if (result > 2147483647.0) return 2147483647;
  if (result < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(result);
}

qint32 HimetricToPixels(qint32 himetric) {
  return RoundHalfEven(static_cast<double>(himetric) * kLogicalDpi / 2540.0);
}

qint32 PixelsToHimetric(qint32 pixels) {
  return RoundHalfEven(static_cast<double>(pixels) * 2540.0 / kLogicalDpi);
}

PicturePtr MakeBitmapPicture(const QImage& image) {
  return MakePicture(PictureKind::Bitmap, image.convertToFormat(QImage::Format_RGB32));
}

PicturePtr MakeIconPicture(const QImage& image) {
  return MakePicture(PictureKind::Icon,
                     image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

PicturePtr MakeEmptyPicture() { return std::make_shared<Picture>(); }

}  // namespace xpb
