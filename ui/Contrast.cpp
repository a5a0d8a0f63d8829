/*
 * Measures the contrast of two colours and replaces text colours that fall short of
 * kReadableContrast. The checks rest on ContrastRatio, which compares relative luminances. Grey
 * text moves towards the normal text in steps, while other text jumps to black or white;
 * KeepPercentageReadable applies the second way to a progress bar's palette.
 */
#include "ui/Contrast.h"

#include <QPalette>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Undoes the sRGB curve per channel before weighting; the weights add up to 1, so black gives 0
// and white 1.
double RelativeLuminance(const QColor& c) {
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// How far ReadableGreyText moves at a time, in parts of the way.
constexpr int kGreySteps = 16;

// Fusion fills a progress bar's chunk with a gradient up to this much
// lighter than the highlight (QColor::lighter's percent), and others less.
constexpr int kChunkLightestPercent = 125;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The lighter colour goes on top, so argument order does not matter: black and white give 1.05 /
  // 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableGreyText(const QColor& grey, const QColor& text, const QColor& back) {
  QColor result = grey;
  for (int step = 1; step <= kGreySteps && ContrastRatio(result, back) < kReadableContrast; ++step) {
    // Measured from the original grey, not the last result: step 4 is a quarter of the way, and
    // step 16 is `text` itself, returned even if still short.
    const double t = double(step) / kGreySteps;
    result = QColor::fromRgbF(float(grey.redF() + (text.redF() - grey.redF()) * t),
                              float(grey.greenF() + (text.greenF() - grey.greenF()) * t),
                              float(grey.blueF() + (text.blueF() - grey.blueF()) * t));
  }
  return result;
}

QColor ReadableOn(const QColor& text, const QColor& back) { return ReadableOnBoth(text, back, back); }

QColor ReadableOnBoth(const QColor& text, const QColor& back, const QColor& otherBack) {
  const auto worst = [&](const QColor& colour) {
    return std::min(ContrastRatio(colour, back), ContrastRatio(colour, otherBack));
  };
  if (worst(text) >= kReadableContrast) return text;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  // Judged by the worse of the two grounds; a tie goes to black.
  return worst(black) >= worst(white) ? black : white;
}

void KeepPercentageReadable(QProgressBar& bar) {
  QPalette palette = bar.palette();
  // The Disabled group keeps the theme's colours.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Text,
                     ReadableOn(palette.color(group, QPalette::Text), palette.color(group, QPalette::Base)));
    const QColor highlight = palette.color(group, QPalette::Highlight);
    palette.setColor(group, QPalette::HighlightedText,
                     ReadableOnBoth(palette.color(group, QPalette::HighlightedText), highlight,
                                    highlight.lighter(kChunkLightestPercent)));
  }
  bar.setPalette(palette);
}

}  // namespace ui
