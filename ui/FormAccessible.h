#pragma once
// How assistive technology sees the window: a frame whose children are its
// boxes, lists and buttons, followed by the texts the window paints itself
// (the notices, the trim size of the schematic, the footer), which no widget
// carries and so would otherwise stay unheard, and the announcement of a new
// trim size. Its boxes are read as BoxAccessible.h says.

#include <string_view>

namespace ui {

class Form1;

// Registers the factory that answers the window; safe to call repeatedly.
void InstallFormAccessibleFactory();

// Tells assistive technology that the text built from that painted label
// changed, and announces a changed trim size once the event loop next runs;
// nothing when no assistive technology listens.
void NotifyPaintedTextChanged(Form1& form, std::string_view label);

}  // namespace ui
