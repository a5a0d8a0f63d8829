/*
 * Holds a fixed table of colours by role and builds a QPalette from it. KeepClassicLook sends that
 * one palette two ways: to the window, from which its child controls inherit, and to the colour
 * provider of the styled buttons, so both draw with the same colours.
 */
#include "ui/ClassicPalette.h"

#include <QColor>
#include <QWidget>

#include <memory>

#include "widgets/SystemColors.h"

namespace ui {
namespace {

// One role's colour when active (and inactive) and when disabled, as QRgb.
struct RoleColours {
  // There is no inactive colour, because the active one is used for both groups.
  QPalette::ColorRole role;
  QRgb active;
  QRgb disabled;
};

constexpr RoleColours kClassicRoles[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::NoRole, 0xff000000, 0xff000000},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},  // black at half opacity
};

}  // namespace

QPalette ClassicPalette() {
  QPalette palette;
  for (const RoleColours& entry : kClassicRoles) {
    // fromRgba keeps the alpha byte, which a QColor made directly from a QRgb would drop; the
    // placeholder's 0x80 would then turn into solid black.
    const QColor active = QColor::fromRgba(entry.active);
    palette.setColor(QPalette::Active, entry.role, active);
    palette.setColor(QPalette::Inactive, entry.role, active);
    palette.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
  }
  return palette;
}

void KeepClassicLook(QWidget& window) {
  const QPalette classic = ClassicPalette();
  window.setPalette(classic);
  // The provider is set for the whole program, not for this window, so a later call replaces it
  // for every styled button.
  xpb::SetSystemColorProvider(std::make_shared<xpb::PaletteColorProvider>(classic));
}

}  // namespace ui
