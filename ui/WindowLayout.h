#pragma once
// The static make-up of the main window: every label, line, box, list and
// button with its place and size in twips, its caption, colours and flags, as
// one table; the order in which labels and lines are painted; the tab order.
// The window is built by walking these tables, nothing else places a control.

#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string_view>

#include <QRect>

#include "order/Fields.h"
#include "widgets/ScreenUnits.h"
#include "widgets/SystemColors.h"

namespace ui {

using xpb::kTwipsPerPixel;
// Twips to whole pixels: the nearest, an exact half to the even neighbour.
using xpb::TwipsToPixels;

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

// A colour of the table in the button's colour model (an RGB colour or a
// desktop system colour, turned into RGB by xpb::TranslateColor), or none
// for the control's default: button face and button text for labels, the
// window colours for boxes.
using Colour = std::optional<xpb::Color>;

inline constexpr Colour kDefault = std::nullopt;
constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return xpb::Rgb(r, g, b); }
constexpr Colour Sys(xpb::SystemColorIndex index) { return xpb::SystemColor(index); }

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

// A control's place on the window in pixels; lines keep their two points in
// the same fields and are not places.
inline QRect PixelRect(const ControlEntry& entry) {
  return {TwipsToPixels(entry.left), TwipsToPixels(entry.top), TwipsToPixels(entry.width),
          TwipsToPixels(entry.height)};
}

// Labels and lines from the bottom up: each later one covers the earlier ones.
std::span<const std::string_view> PaintOrder();

// The order in which the tab key moves the focus.
std::span<const std::string_view> TabOrder();

// The box or list that shows each field of the order form, in the form's
// order of fields.
struct FieldHolder {
  order::Field field;
  std::string_view control;
};

std::span<const FieldHolder> FieldHolders();

}  // namespace ui
