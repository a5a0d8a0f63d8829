#pragma once
// How assistive technology reads a one-line box (QLineEdit), the window's
// boxes and the lists' edit boxes alike: as Qt's own reading, except that the
// box's text is one run of plain text from its first character to its last.
// Qt's reading answers every offset with an empty run, and a screen reader
// that splits a line into runs (Orca does, to pick a voice per language) then
// drops the last character: «1000» for 10000. While the window's input is
// held (ui/InputHold.h), its edits are refused.

namespace ui {

// Registers the factory that answers every QLineEdit; safe to call repeatedly.
void InstallBoxAccessibleFactory();

}  // namespace ui
