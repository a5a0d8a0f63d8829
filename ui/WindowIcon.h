#pragma once

#include <QIcon>

namespace ui {

// The window's icon: the program's icon as the menus show it, at 16, 22, 24,
// 32 and 48 pixels (the small sizes from the drawings made for them), made
// from pixels decoded when the program was built.
QIcon WindowIcon();

}  // namespace ui
