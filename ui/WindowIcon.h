#pragma once

#include <QIcon>

namespace ui {

// The window's calculator icon (ui/resources/calculator.png), made from pixels
// decoded when the program was built.
QIcon WindowIcon();

}  // namespace ui
