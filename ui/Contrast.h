#pragma once
// Text that can be read on its ground, by the contrast ratio of the Web
// Content Accessibility Guidelines: (L1 + 0.05) / (L2 + 0.05) of the two
// colours' relative luminances. Normal text needs 4.5:1 (level AA).

#include <QColor>

class QProgressBar;

namespace ui {

inline constexpr double kReadableContrast = 4.5;

double ContrastRatio(const QColor& a, const QColor& b);

// Grey text as the theme gives it, moved towards `text` just far enough to
// be readable on `back` (at most all the way).
QColor ReadableGreyText(const QColor& grey, const QColor& text, const QColor& back);

// `text` where it is readable on `back`, else black or white, whichever is
// readable there.
QColor ReadableOn(const QColor& text, const QColor& back);
// The same on two grounds at once (a gradient's ends).
QColor ReadableOnBoth(const QColor& text, const QColor& back, const QColor& otherBack);

// A progress bar whose percentage is readable both on the empty groove and on
// the filled part, whatever the desktop's theme: the style lights the filled
// part up to a fifth above the highlight, where a dark theme's light text
// fades (2.4:1 on Adwaita's dark blue).
void KeepPercentageReadable(QProgressBar& bar);

}  // namespace ui
