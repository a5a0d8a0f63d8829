#pragma once
// How assistive technology sees the window: a frame whose children are its
// boxes, lists and buttons, followed by the texts the window paints itself
// (the notices, the trim size of the schematic, the footer), which no widget
// carries and so would otherwise stay unheard, and the announcements of what
// changes away from the focus: a new trim size, the boxes a page count sets,
// a sheet handed to the browser. Its boxes are read as BoxAccessible.h says.

#include <QString>

#include <string_view>

class QWidget;

namespace ui {

// What the window tells of the labels it paints: the caption each shows now.
// A window that is one of these is answered as this file says.
class PaintedCaptions {
 public:
  virtual QString LabelCaption(std::string_view name) const = 0;

 protected:
  ~PaintedCaptions() = default;
};

// Registers the factory that answers the window; safe to call repeatedly.
void InstallFormAccessibleFactory();

// Tells assistive technology that the text built from that painted label
// changed, and announces a changed trim size once the event loop next runs;
// nothing when no assistive technology listens.
void NotifyPaintedTextChanged(QWidget& form, std::string_view label);

// Announces, once the event loop next runs, the name and the value of every
// box of the shown window that only code writes and that changed since
// ("К-во ролей: 2, Коэф. полос-ти: 1,5"); nothing before the window shows,
// or when no assistive technology listens.
void NotifyDerivedBoxChanged(QWidget& form, QWidget& box);

// Announces `text` at once (the sheet handed to the browser).
void AnnounceSheetHanded(QWidget& form, const QString& text);

}  // namespace ui
