#pragma once
// The light palette the window's fixed colours were chosen for, and the one
// call that keeps the window on it whatever the desktop's theme: a dark theme
// would otherwise turn the captions, the page diagram's labels and the pink
// boxes into light text on light ground. Dialogs are windows of their own and
// keep following the desktop.

#include <QPalette>

class QWidget;

namespace ui {

// Qt's own light palette on a desktop without a theme, colour for colour:
// grey 239 faces, black text, white boxes; inactive as active.
QPalette ClassicPalette();

// Gives `window` and every control on it the classic palette, and the styled
// buttons (whose system colours are resolved program-wide) its colours too.
// Call before the controls are made: a box copies its palette when it is
// made, to colour its own background.
void KeepClassicLook(QWidget& window);

}  // namespace ui
