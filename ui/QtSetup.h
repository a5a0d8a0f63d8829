#pragma once
// What the program sets up in Qt before its window is made: Qt's own texts
// in Russian and, where the program carries them, the window's font faces.

#include <QStringList>

class QTranslator;

namespace ui {

// Loads Qt's Russian texts (dialog buttons, the boxes' context menu) into
// `translator` and installs it; false when there are none. On Linux they are
// the system's (qt6-translations-l10n); the Windows program carries its own.
bool InstallQtTranslations(QTranslator& translator);

// The Windows program carries the window's faces, Liberation Sans and its bold
// (metric-compatible with Arial): Windows has no such family, and Wine has no
// Arial either, so without them the window would look different on each
// desktop. Returns the family of each face added, in order; elsewhere the
// system's fonts are used and this adds none.
QStringList AddWindowFonts();

}  // namespace ui
