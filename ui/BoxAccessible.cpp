/*
 * Answers assistive technology about a QLineEdit and carries out its edits, reading the live
 * widget with no copy of the text kept here. InstallBoxAccessibleFactory registers BoxFactory with
 * Qt, which calls it to get a BoxAccessible for a box; interface_cast then hands out the text and
 * editable-text sides. Text goes out through Shown as the box's value, or by offsets, which give
 * no text unless the echo mode is Normal. Changes to the text pass TakesNoEdit first and end in
 * QLineEdit::setText.
 */
#include "ui/BoxAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "ui/InputHold.h"

namespace ui {

using namespace Qt::StringLiterals;

namespace {

// QLineEdit keeps this many pixels between its contents' edge and the text.
constexpr int kTextSideMargin = 2;

// Offsets count UTF-16 units, as QString does, and an end offset is one past the last: text(0, 5)
// of 10000 gives all five digits.
class BoxAccessible final : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  explicit BoxAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {
    // An object connected to one of these signals is reported as controlled by the box.
    addControllingSignal(u"textChanged(const QString&)"_s);
    addControllingSignal(u"returnPressed()"_s);
  }

  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Value) text = Shown();
    if (text.isEmpty()) text = QAccessibleWidget::text(t);
    // The placeholder is the last resort: a description the base class finds wins over it.
    if (text.isEmpty() && t == QAccessible::Description) text = box()->placeholderText();
    return text;
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
    if (TakesNoEdit()) return;
    QString typed = text;
    int position = 0;
    // An Intermediate value, which a user could still be typing, is refused like an Invalid one.
    // The validator may rewrite its argument, so `typed` is what gets set, not `text`.
    if (box()->validator() != nullptr && box()->validator()->validate(typed, position) != QValidator::Acceptable) return;
    box()->setText(typed);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = box()->isReadOnly();
    state.passwordEdit = box()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The casts matter because the result is a void pointer: the bases lie at different addresses,
    // and a plain `this` would be read as the wrong interface.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The text interface.
  QString text(int startOffset, int endOffset) const override {
    // A reversed range must stop here: 3 to 2 would give mid() a length of -1, which means the
    // whole rest of the text.
    if (startOffset > endOffset || box()->echoMode() != QLineEdit::Normal) return {};
    return box()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(box()->text().size()); }
  // The whole text is one run without attributes of its own; an offset
  // outside it has none.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int count = characterCount();
    // The offset just past the last character still counts as inside, since the caret can stand
    // there: in 10000, offset 5 gives the run 0 to 5, and 6 gives -1.
    if (offset < 0 || offset > count) {
      *startOffset = *endOffset = -1;
    } else {
      *startOffset = 0;
      *endOffset = count;
    }
    return {};
  }
  int cursorPosition() const override { return box()->cursorPosition(); }
  void setCursorPosition(int position) override { box()->setCursorPosition(position); }
  int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
  // No selection, or an index other than 0, reads as the empty range 0 to 0.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !box()->hasSelectedText()) return;
    *startOffset = box()->selectionStart();
    *endOffset = *startOffset + int(box()->selectedText().size());
  }
  // A line edit holds one selection, so adding one replaces the one before.
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) box()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // QLineEdit wants a length, not an end: 2 to 5 becomes start 2, length 3.
    if (selectionIndex == 0) box()->setSelection(startOffset, endOffset - startOffset);
  }
  // Where -2 stands for the caret, as AT-SPI asks.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    if (Hidden(startOffset, endOffset)) return {};
    // The base class finds the boundaries, working on what this class's text() and
    // characterCount() return.
    return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), boundary, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    if (Hidden(startOffset, endOffset)) return {};
    return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), boundary, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    if (Hidden(startOffset, endOffset)) return {};
    return QAccessibleTextInterface::textAtOffset(AtCaret(offset), boundary, startOffset, endOffset);
  }
  // The character's box on the screen. The text is taken as unscrolled: the
  // window's boxes are wide enough for whatever the user types into them.
  QRect characterRect(int offset) const override {
    const QString character = text(offset, offset + 1);
    // An offset at the end of the text, or a hidden box, has no character to place.
    if (character.isEmpty()) return {};
    const QFontMetrics metrics(box()->font());
    const QRect contents = Contents();
    const int textWidth = metrics.horizontalAdvance(box()->text());
    int left = contents.left() + kTextSideMargin;
    // Mirrors left and right for a right-to-left layout, so the tests below go by the side the
    // text really stands on; left is the case already set.
    const Qt::Alignment horizontal = QStyle::visualAlignment(box()->layoutDirection(), box()->alignment());
    if ((horizontal & Qt::AlignHCenter) != 0) left = contents.center().x() - textWidth / 2;
    if ((horizontal & Qt::AlignRight) != 0) left = contents.right() - kTextSideMargin - textWidth;
    // The width of the text before the character is added: with `left` at 5 and digits 7 pixels
    // wide, offset 3 of 10000 lies at 5 + 21 = 26.
    const int x = left + metrics.horizontalAdvance(box()->text().left(offset));
    const int y = contents.top() + (contents.height() - metrics.height()) / 2;
    return {box()->mapToGlobal(QPoint(x, y)), QSize(metrics.horizontalAdvance(character), metrics.height())};
  }
  int offsetAtPoint(const QPoint& point) const override { return box()->cursorPositionAt(box()->mapFromGlobal(point)); }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // A line edit keeps its caret in view, so moving the caret does the scrolling. The start comes
    // last: it is the place shown, and the caret stays there.
    box()->setCursorPosition(endIndex);
    box()->setCursorPosition(startIndex);
  }

  // The editable text interface. A read-only box, which only the window
  // writes (the derived «К-во ролей» and «Коэф. полос-ти»), takes no text from
  // assistive technology either, nor does a held one.
  void deleteText(int startOffset, int endOffset) override {
    // Edits a copy and sets it whole, so deleting 1 to 3 of 10000 leaves 100. setText also moves
    // the caret to the end, clears the undo history and emits textChanged, but not textEdited.
    if (!TakesNoEdit()) box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
  }
  void insertText(int offset, const QString& text) override {
    if (!TakesNoEdit()) box()->setText(box()->text().insert(offset, text));
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    // Replacing 0 to 1 of 10000 with 25 gives 250000.
    if (!TakesNoEdit()) box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
  }

 private:
  // The cast holds because the constructor takes nothing but a QLineEdit.
  QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
  // A read-only box takes no edit, nor does any box while the window's input
  // is held (no key reaches it then either).
  bool TakesNoEdit() const { return box()->isReadOnly() || InputHold::Holds(*box()); }

  // What the box shows: its text, or as many stars for a hidden one.
  QString Shown() const {
    // NoEcho gives no stars either, as the box itself shows nothing.
    switch (box()->echoMode()) {
      case QLineEdit::Normal: return box()->text();
      case QLineEdit::NoEcho: return {};
      default: return QString(box()->text().size(), u'*');
    }
  }
  // When true, the offsets are already set to -1 and the caller returns at once; when false, they
  // are left for the base class to fill.
  bool Hidden(int* startOffset, int* endOffset) const {
    if (box()->echoMode() == QLineEdit::Normal) return false;
    *startOffset = *endOffset = -1;
    return true;
  }
  int AtCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

  QRect Contents() const {
    QStyleOptionFrame option;
    option.initFrom(box());
    // initFrom fills in only what widgets have in common, so the frame width is added by hand for
    // the style to reckon with.
    option.lineWidth = box()->hasFrame() ? box()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box()) : 0;
    const QMargins margins = box()->textMargins();
    return box()->style()->subElementRect(QStyle::SE_LineEditContents, &option, box()).marginsRemoved(margins);
  }
};

// Qt passes a class name as the key and takes over the interface returned. A null result leaves
// the object to other factories.
QAccessibleInterface* BoxFactory(const QString& key, QObject* object) {
  if (key == "QLineEdit"_L1) {
    if (auto* box = qobject_cast<QLineEdit*>(object)) return new BoxAccessible(box);
  }
  return nullptr;
}

}  // namespace

void InstallBoxAccessibleFactory() {
  // The static's initialiser runs on the first call only, so later calls register nothing.
  static const bool installed = [] {
    QAccessible::installFactory(&BoxFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace ui
