// The picture object a button shows: a bitmap or an icon, with its size in
// HIMETRIC units (hundredths of a millimetre) as the picture reports it.
#pragma once

#include "widgets/ScreenUnits.h"

#include <QImage>
#include <QtGlobal>

#include <memory>

namespace xpb {

enum class PictureKind : int { None = 0, Bitmap = 1, Metafile = 2, Icon = 3 };

qint32 HimetricToPixels(qint32 himetric);
qint32 PixelsToHimetric(qint32 pixels);

struct Picture {
  PictureKind kind = PictureKind::None;
  // Bitmaps are opaque RGB; icons carry their own transparency (ARGB).
  QImage image;
  qint32 himetricWidth = 0;
  qint32 himetricHeight = 0;
};

// Pictures are shared by reference, as the control's picture property is.
using PicturePtr = std::shared_ptr<const Picture>;

PicturePtr MakeBitmapPicture(const QImage& image);
PicturePtr MakeIconPicture(const QImage& image);
// A picture object without an image: width and height 0.
PicturePtr MakeEmptyPicture();

}  // namespace xpb
