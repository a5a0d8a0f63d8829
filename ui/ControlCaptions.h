#pragma once
// What the window's painted captions say about its boxes and lists, derived
// from the layout table: the caption that stands left of a control on its row
// and the unit that follows it ("экз.", "мм"). Assistive technology names the
// controls by these, since the painted labels are no objects it can see.

#include <string_view>

#include "ui/WindowLayout.h"

namespace ui {

// The label standing nearest left of the control on the control's row, or
// nullptr (a button, a line, or a control without one).
const ControlEntry* CaptionLabelOf(std::string_view control);

// The label standing next right of the box or list on its row, unless that
// label is another control's caption; or nullptr.
const ControlEntry* UnitLabelOf(std::string_view control);

// A caption as a name: without its closing colon ("Шаг расчета:" gives
// "Шаг расчета").
std::string_view CaptionAsName(std::string_view caption);

}  // namespace ui
