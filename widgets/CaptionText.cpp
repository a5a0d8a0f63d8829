#include "widgets/CaptionText.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace xpb {
namespace {

struct Line {
  int start = 0;
  int length = 0;
  int width = 0;
};

// The font as the face draws it on a device of the given pixel ratio.
QFont FaceFont(const QFont& font, qreal devicePixelRatio) {
  if (devicePixelRatio > 1.0) {
    // On a high-resolution screen the caption is drawn like the text of
    // every other control there: smoothed, glyphs at their own advances.
    return font;
  }
  // At one device pixel per pixel the face keeps its pixel look: no
  // smoothing of glyph edges, and glyphs on whole pixels (fractional
  // advances leave uneven gaps without smoothing).
  QFont f = font;
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

qreal RatioOf(const QPaintDevice* device) { return device != nullptr ? device->devicePixelRatioF() : 1.0; }

// Breaks the shown text into lines no wider than width where a break is
// possible: at line breaks in the text, and at blanks between words.
std::vector<Line> WrapLines(const QString& text, const QFontMetrics& fm, int width) {
  std::vector<Line> lines;
  const auto advance = [&](int start, int end) {
    return fm.horizontalAdvance(text.mid(start, end - start));
  };
  int paragraphStart = 0;
  while (paragraphStart <= text.size()) {
    int paragraphEnd = paragraphStart;
    while (paragraphEnd < text.size() && text[paragraphEnd] != u'\n' &&
           text[paragraphEnd] != u'\r') {
      ++paragraphEnd;
    }
    int lineStart = paragraphStart;
    while (true) {
      int lineEnd = lineStart;  // end of the last word that fits
      int pos = lineStart;
      bool hasWord = false;
      while (pos < paragraphEnd) {
        int wordEnd = pos;
        while (wordEnd < paragraphEnd && text[wordEnd] == u' ') ++wordEnd;
        while (wordEnd < paragraphEnd && text[wordEnd] != u' ') ++wordEnd;
        if (hasWord && advance(lineStart, wordEnd) > width) {
          break;
        }
        hasWord = true;
        lineEnd = wordEnd;
        pos = wordEnd;
      }
      if (pos >= paragraphEnd) {
        lineEnd = paragraphEnd;
      }
      lines.push_back({lineStart, lineEnd - lineStart, advance(lineStart, lineEnd)});
      if (lineEnd >= paragraphEnd) {
        break;
      }
      lineStart = lineEnd;
      while (lineStart < paragraphEnd && text[lineStart] == u' ') ++lineStart;
      if (lineStart >= paragraphEnd) {
        break;
      }
    }
    if (paragraphEnd >= text.size()) {
      break;
    }
    // "\r\n" is one break.
    paragraphStart = paragraphEnd + 1;
    if (text[paragraphEnd] == u'\r' && paragraphStart < text.size() &&
        text[paragraphStart] == u'\n') {
      ++paragraphStart;
    }
  }
  return lines;
}

}  // namespace

ShownCaption ResolveAmpersands(const QString& caption) {
  ShownCaption shown;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') {
      shown.text += caption[i];
      continue;
    }
    if (i + 1 >= caption.size()) {
      break;  // a lone ampersand at the end marks nothing and is not shown
    }
    ++i;
    if (caption[i] != u'&') {
      shown.underlined.push_back(static_cast<int>(shown.text.size()));
    }
    shown.text += caption[i];
  }
  return shown;
}

QString AccessKeyOf(const QString& caption) {
  const auto n = caption.size();
  if (n < 2) {
    return {};
  }
  const auto p = caption.indexOf(u'&');
  if (p < 0 || p == n - 1) {
    return {};
  }
  if (caption[p + 1] != u'&') {
    return QString(caption[p + 1]).toLower();
  }
  const auto q = caption.indexOf(u'&', p + 2);
  if (q < 0 || q == n - 1) {
    return {};
  }
  if (caption[q + 1] == u'&') {
    return {};
  }
  return QString(caption[q + 1]).toLower();
}

TextExtent MeasureCaptionText(const QString& caption, const QFont& font,
                              const QPaintDevice* device, const Rect& box,
                              const TextMargins& margins) {
  const ShownCaption shown = ResolveAmpersands(caption);
  const QFont f = FaceFont(font, RatioOf(device));
  // QFontMetrics takes a non-const device only to ask for its resolution.
  const QFontMetrics fm = device != nullptr
                              ? QFontMetrics(f, const_cast<QPaintDevice*>(device))
                              : QFontMetrics(f);
  const auto lines = WrapLines(shown.text, fm, box.Width() - margins.left - margins.right);
  TextExtent extent;
  for (const Line& line : lines) {
    extent.width = std::max(extent.width, line.width);
  }
  extent.width += margins.left + margins.right;
  extent.height = static_cast<int>(lines.size()) * fm.height();
  return extent;
}

void DrawCaptionText(QImage& image, const QString& caption, const QFont& font,
                     const Rect& box, const TextMargins& margins, Color color) {
  if (image.isNull() || box.Width() <= 0 || box.Height() <= 0) {
    return;
  }
  const ShownCaption shown = ResolveAmpersands(caption);
  const bool smooth = image.devicePixelRatio() > 1.0;
  const QFont f = FaceFont(font, image.devicePixelRatio());
  const QFontMetrics fm(f, &image);
  const int available = box.Width() - margins.left - margins.right;
  const auto lines = WrapLines(shown.text, fm, available);

  struct Underline {
    int x1, x2, y;
  };
  std::vector<Underline> underlines;
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter.setClipRect(QRect(box.left, box.top, box.Width(), box.Height()));
    painter.setFont(f);
    painter.setPen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    int top = box.top;
    for (const Line& line : lines) {
      const int x = box.left + margins.left + (available - line.width) / 2;
      const int baseline = top + fm.ascent();
      painter.drawText(QPoint(x, baseline), shown.text.mid(line.start, line.length));
      for (const int u : shown.underlined) {
        if (u >= line.start && u < line.start + line.length) {
          const int ux = x + fm.horizontalAdvance(shown.text.mid(line.start, u - line.start));
          const int uw = fm.horizontalAdvance(shown.text.mid(u, 1));
          underlines.push_back({ux, ux + uw, baseline + std::max(1, fm.underlinePos())});
        }
      }
      top += fm.height();
    }
  }
  for (const Underline& u : underlines) {
    if (u.y >= box.top && u.y < box.bottom) {
      HorizontalLine(image, std::max(u.x1, box.left), std::min(u.x2, box.right), u.y, color);
    }
  }
}

}  // namespace xpb
