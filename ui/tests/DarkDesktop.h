#pragma once
// A dark desktop's palette: the colours GNOME's Adwaita:dark gives Qt through
// the GTK theme plug-in.

#include <QColor>
#include <QPalette>

namespace ui::testing {

inline QPalette DarkDesktop() {
  const QColor text(240, 240, 240);
  const QColor face(50, 50, 50);
  const QColor greyedText(130, 130, 130);
  QPalette dark(text, face, QColor(75, 75, 75), QColor(33, 33, 33), QColor(38, 38, 38), text, QColor(75, 75, 75),
                QColor(36, 36, 36), face);
  dark.setColor(QPalette::Disabled, QPalette::Text, greyedText);
  dark.setColor(QPalette::Disabled, QPalette::WindowText, greyedText);
  dark.setColor(QPalette::Disabled, QPalette::Base, face);
  dark.setColor(QPalette::Highlight, QColor(48, 140, 198));
  dark.setColor(QPalette::HighlightedText, text);
  return dark;
}

}  // namespace ui::testing
