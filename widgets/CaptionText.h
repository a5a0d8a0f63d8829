// Caption text of the styled button: the ampersand rules (one "&" marks the
// access key, which is drawn underlined; "&&" shows as one "&"), word-wrapped
// centred measuring and drawing, and the access key taken from a caption.
#pragma once

#include "widgets/FaceDrawing.h"

#include <QFont>
#include <QList>
#include <QString>

class QPaintDevice;

namespace xpb {

// The caption as it is shown: ampersands resolved, and the positions (in
// text) of the characters drawn underlined.
struct ShownCaption {
  QString text;
  QList<int> underlined;
};
ShownCaption ResolveAmpersands(const QString& caption);

// The access key of a caption, lower-cased, or empty for none. Only the
// first ampersand and, after a doubled one, the next one are examined.
QString AccessKeyOf(const QString& caption);

// Space kept free left and right of the text inside the formatting box.
struct TextMargins {
  int left = 1;
  int right = 1;
};

// The size the caption takes when wrapped at word boundaries to the width of
// box less the margins: width of the widest line plus the margins, height of
// all lines. A single word wider than the box is not broken.
struct TextExtent {
  int width = 0;
  int height = 0;
};
TextExtent MeasureCaptionText(const QString& caption, const QFont& font,
                              const QPaintDevice* device, const Rect& box,
                              const TextMargins& margins);

// Draws the caption wrapped as MeasureCaptionText does, each line centred,
// lines from the top of box, clipped to box, without a background box.
void DrawCaptionText(QImage& image, const QString& caption, const QFont& font,
                     const Rect& box, const TextMargins& margins, Color color);

}  // namespace xpb
