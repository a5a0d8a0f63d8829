#pragma once
// What the program sets up in Qt before its window is made: Qt's own texts
// in Russian and, where the program carries them, the window's font faces.

#include <QFont>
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

// The window's font, regular or bold: Liberation Sans 8.25 pt, standing in
// for MS Sans Serif, which has no counterpart on the desktop; else, by the
// style hint, the desktop's sans-serif face. On Windows it is drawn through
// DirectWrite (vertical hinting, grey smoothing, as FreeType draws it on
// Linux): GDI draws the carried faces at this size without smoothing, some
// glyphs run together, and under Wine it draws the bold face as the regular.
QFont WindowFont(bool bold);

// The Windows program's dialogs (message boxes, the progress) in the window's
// font, not in the system's dialog face, which Wine has not (it falls back to
// a serif). Elsewhere the dialogs keep the desktop's font.
void UseWindowFontInDialogs();

// All of the above, as the program does it before its window is made: Qt's
// texts into `translator` (which must live as long as the window), the
// window's faces, the dialogs' font.
void SetUpQt(QTranslator& translator);

}  // namespace ui
