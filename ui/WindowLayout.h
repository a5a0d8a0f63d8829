#pragma once
// The static make-up of the main window: every label, line, box, list and
// button with its place and size in twips, its caption, colours and flags, as
// one table; the order in which labels and lines are painted; the tab order.
// The window is built by walking these tables, nothing else places a control.

#include <cstdint>
#include <span>
#include <string_view>

namespace ui {

inline constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

// The window's client area.
inline constexpr int kClientWidthTwips = 9780;
inline constexpr int kClientHeightTwips = 8610;

inline constexpr std::string_view kWindowCaption =
    "Расчет стоимости печати газет на Uniset-70 (По прайсу 2008 года)";

enum class Kind : std::uint8_t {
  Label,    // painted by the window: opaque, word-wrapped, no input
  Line,     // painted by the window: one pixel, window-text colour
  TextBox,  // single-line edit box
  List,     // editable drop-down list
  Button,   // styled push button
};

// A colour of the table: the control's default, an RGB triple, or one of the
// desktop's system colours.
struct Colour {
  enum class Source : std::uint8_t {
    Default,        // labels: button face / button text; boxes: window colours
    Rgb,
    ButtonFace,
    ButtonText,
    WindowText,
    HighlightText,
    TitleBarText,
    GrayText,
  };
  Source source = Source::Default;
  std::uint8_t r = 0, g = 0, b = 0;
};

inline constexpr Colour kDefault{};
constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {Colour::Source::Rgb, r, g, b}; }
constexpr Colour Sys(Colour::Source source) { return {source, 0, 0, 0}; }

// Flags of a control.
enum Flag : unsigned {
  kNone = 0,
  kCentred = 1u << 0,   // text centred horizontally
  kBold = 1u << 1,      // the window's face, weight 700
  kDisabled = 1u << 2,  // box that only code writes
  kPhones = 1u << 3,    // the caption is followed by the footer's telephone numbers
};

// One control. For a line, left, top, width and height hold X1, Y1, X2, Y2.
struct ControlEntry {
  std::string_view name;
  Kind kind;
  int left, top, width, height;  // twips
  std::string_view caption;      // UTF-8
  Colour back;
  Colour fore;
  unsigned flags;
};

// Every control of the window, in the order of the layout tables.
std::span<const ControlEntry> WindowControls();

// The control of that name, or nullptr.
const ControlEntry* FindControl(std::string_view name);

// Labels and lines from the bottom up: each later one covers the earlier ones.
std::span<const std::string_view> PaintOrder();

// The order in which the tab key moves the focus.
std::span<const std::string_view> TabOrder();

// Twips to whole pixels: the nearest, an exact half to the even neighbour.
int TwipsToPixels(int twips, int twipsPerPixel = kTwipsPerPixel);

}  // namespace ui
