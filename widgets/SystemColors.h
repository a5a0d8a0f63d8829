// Colors of the styled button: 32-bit values that are either an RGB color
// 0x00BBGGRR or a system color (high bit set, system color index in the low
// bits), and the one place where system color indices become RGB.
#pragma once

#include <QtGlobal>

class QPalette;

#include <memory>

namespace xpb {

// 0x00BBGGRR, or 0x80000000 | index for a system color.
using Color = quint32;

inline constexpr Color kSystemColorFlag = 0x80000000u;

// System color indices the button uses; the numbers are the desktop's own.
enum SystemColorIndex : int {
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_3DHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
};

constexpr Color SystemColor(int index) {
  return kSystemColorFlag | static_cast<Color>(index);
}

constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// Answers the RGB color (0x00BBGGRR) of a system color index; an unknown
// index answers black, as the desktop does.
class SystemColorProvider {
 public:
  virtual ~SystemColorProvider() = default;
  virtual Color SysColor(int index) const = 0;
};

// Indices mapped onto a palette's roles. By default the palette is the
// application's, read at every call so that a theme change shows at the next
// redraw; given a palette, the buttons keep that one whatever the desktop's
// theme. Indices the palette has no role for fall back to the classic scheme.
class PaletteColorProvider final : public SystemColorProvider {
 public:
  PaletteColorProvider() = default;
  explicit PaletteColorProvider(const QPalette& fixed);
  ~PaletteColorProvider() override;
  Color SysColor(int index) const override;

 private:
  std::shared_ptr<const QPalette> fixed_;
};

// The classic grey scheme (button face RGB 212, 208, 200); fixed values, used
// by the tests so that faces can be compared pixel for pixel.
class ClassicColorProvider final : public SystemColorProvider {
 public:
  Color SysColor(int index) const override;
};

// Installs the provider every button uses; nullptr restores the palette one.
void SetSystemColorProvider(std::shared_ptr<const SystemColorProvider> provider);
const SystemColorProvider& CurrentSystemColorProvider();

// A system color becomes its current RGB value; an RGB color stays.
Color TranslateColor(Color c);

// Adds d to red, green and blue (top byte ignored), each clamped to 0..255.
// No system color lookup takes place.
Color ShiftColor(Color c, int d);

}  // namespace xpb
