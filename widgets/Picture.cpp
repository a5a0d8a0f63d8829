/*
 * Wraps images as shared, read-only Picture objects and converts between pixels and HIMETRIC, 2540
 * of which make an inch. The bitmap and icon makers fix the pixel format first, then pass through
 * MakePicture, which fills in kind and size.
 */
#include "widgets/Picture.h"

namespace xpb {
namespace {

PicturePtr MakePicture(PictureKind kind, QImage image) {
  auto picture = std::make_shared<Picture>();
  picture->kind = image.isNull() ? PictureKind::None : kind;
  // The sizes must be read before the image is moved away; a null image gives 0 for both.
  picture->himetricWidth = PixelsToHimetric(image.width());
  picture->himetricHeight = PixelsToHimetric(image.height());
  picture->image = std::move(image);
  return picture;
}

}  // namespace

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
