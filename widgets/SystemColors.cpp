#include "widgets/SystemColors.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>

namespace xpb {
namespace {

// The classic grey scheme, index 0 to 30.
constexpr std::array<Color, 31> kClassic = {
    Rgb(212, 208, 200),  // 0 scroll bar
    Rgb(58, 110, 165),   // 1 desktop
    Rgb(10, 36, 106),    // 2 active caption
    Rgb(128, 128, 128),  // 3 inactive caption
    Rgb(212, 208, 200),  // 4 menu
    Rgb(255, 255, 255),  // 5 window
    Rgb(0, 0, 0),        // 6 window frame
    Rgb(0, 0, 0),        // 7 menu text
    Rgb(0, 0, 0),        // 8 window text
    Rgb(255, 255, 255),  // 9 caption text
    Rgb(212, 208, 200),  // 10 active border
    Rgb(212, 208, 200),  // 11 inactive border
    Rgb(128, 128, 128),  // 12 application workspace
    Rgb(10, 36, 106),    // 13 highlight
    Rgb(255, 255, 255),  // 14 highlight text
    Rgb(212, 208, 200),  // 15 button face
    Rgb(128, 128, 128),  // 16 button shadow
    Rgb(128, 128, 128),  // 17 grey text
    Rgb(0, 0, 0),        // 18 button text
    Rgb(212, 208, 200),  // 19 inactive caption text
    Rgb(255, 255, 255),  // 20 3-D highlight
    Rgb(64, 64, 64),     // 21 3-D dark shadow
    Rgb(212, 208, 200),  // 22 3-D light
    Rgb(0, 0, 0),        // 23 tool tip text
    Rgb(255, 255, 225),  // 24 tool tip background
    Rgb(192, 192, 192),  // 25 unused slot
    Rgb(0, 0, 128),      // 26 hot-tracked item
    Rgb(166, 202, 240),  // 27 active caption gradient
    Rgb(192, 192, 192),  // 28 inactive caption gradient
    Rgb(10, 36, 106),    // 29 menu highlight
    Rgb(212, 208, 200),  // 30 menu bar
};

Color FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

std::shared_ptr<const SystemColorProvider>& InstalledProvider() {
  static std::shared_ptr<const SystemColorProvider> provider;
  return provider;
}

}  // namespace

Color ClassicColorProvider::SysColor(int index) const {
  if (index < 0 || index >= static_cast<int>(kClassic.size())) {
    return 0;
  }
  return kClassic[static_cast<std::size_t>(index)];
}

PaletteColorProvider::PaletteColorProvider(const QPalette& fixed) : fixed_(std::make_shared<const QPalette>(fixed)) {}

PaletteColorProvider::~PaletteColorProvider() = default;

Color PaletteColorProvider::SysColor(int index) const {
  const QPalette pal = fixed_ ? *fixed_ : QGuiApplication::palette();
  switch (index) {
    case COLOR_WINDOW: return FromQColor(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(pal.color(QPalette::WindowText));
    // The palette has no role for a title bar's text; the text on an active
    // highlight is the nearest (white in the standard schemes).
    case COLOR_CAPTIONTEXT: return FromQColor(pal.color(QPalette::HighlightedText));
    case COLOR_HIGHLIGHT: return FromQColor(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(pal.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return FromQColor(pal.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(pal.color(QPalette::Dark));
    case COLOR_GRAYTEXT: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromQColor(pal.color(QPalette::ButtonText));
    case COLOR_3DHIGHLIGHT: return FromQColor(pal.color(QPalette::Light));
    case COLOR_3DDKSHADOW: return FromQColor(pal.color(QPalette::Shadow));
    case COLOR_3DLIGHT: return FromQColor(pal.color(QPalette::Midlight));
    case COLOR_INFOTEXT: return FromQColor(pal.color(QPalette::ToolTipText));
    case COLOR_INFOBK: return FromQColor(pal.color(QPalette::ToolTipBase));
    case COLOR_HOTLIGHT: return FromQColor(pal.color(QPalette::Link));
    default: return ClassicColorProvider().SysColor(index);
  }
}

void SetSystemColorProvider(std::shared_ptr<const SystemColorProvider> provider) {
  InstalledProvider() = std::move(provider);
}

const SystemColorProvider& CurrentSystemColorProvider() {
  static const PaletteColorProvider palette;
  const auto& installed = InstalledProvider();
  return installed ? *installed : palette;
}

Color TranslateColor(Color c) {
  if ((c & kSystemColorFlag) != 0) {
    return CurrentSystemColorProvider().SysColor(static_cast<int>(c & ~kSystemColorFlag));
  }
  return c;
}

Color ShiftColor(Color c, int d) {
  const auto shift = [d](int channel) { return std::clamp(channel + d, 0, 255); };
  return Rgb(shift(RedOf(c)), shift(GreenOf(c)), shift(BlueOf(c)));
}

}  // namespace xpb
