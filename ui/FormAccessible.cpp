#include "ui/FormAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <array>
#include <vector>

#include "ui/BoxAccessible.h"
#include "ui/WindowLayout.h"

namespace ui {

using namespace Qt::StringLiterals;

namespace {

// A painted text: one label's caption, or the trim size built from the width
// and the height labels of the schematic.
struct PaintedText {
  enum class Reads : unsigned char { Caption, TrimSize };
  Reads reads;
  std::string_view label;
  std::string_view heightLabel;  // TrimSize only
};

constexpr auto kPaintedTexts = std::to_array<PaintedText>({
    {PaintedText::Reads::Caption, "Label15", {}},  // the notices, top to bottom
    {PaintedText::Reads::Caption, "Label16", {}},
    {PaintedText::Reads::Caption, "Label17", {}},
    {PaintedText::Reads::Caption, "Label18", {}},
    {PaintedText::Reads::Caption, "Label19", {}},
    {PaintedText::Reads::Caption, "Label20", {}},
    {PaintedText::Reads::TrimSize, "Label31", "Label30"},
    {PaintedText::Reads::Caption, "Label21", {}},  // the footer
});

QString TextOf(const PaintedCaptions& form, const PaintedText& painted) {
  switch (painted.reads) {
    case PaintedText::Reads::Caption: return form.LabelCaption(painted.label);
    case PaintedText::Reads::TrimSize:
      return u"Обрезной формат: %1 × %2 мм"_s.arg(form.LabelCaption(painted.label),
                                                 form.LabelCaption(painted.heightLabel));
  }
  return {};
}

QRect LabelRect(std::string_view label) {
  const ControlEntry* entry = FindControl(label);
  return entry == nullptr ? QRect() : PixelRect(*entry);
}

// The place of a painted text on the window, in the window's pixels.
QRect PlaceOf(const PaintedText& painted) {
  QRect place = LabelRect(painted.label);
  if (!painted.heightLabel.empty()) place = place.united(LabelRect(painted.heightLabel));
  return place;
}

// A child of the window with no object and no children of its own, drawn or
// announced by the window: what its two kinds below have in common.
class PaintedChildAccessible : public QAccessibleInterface {
 public:
  explicit PaintedChildAccessible(QWidget* form) : form_(form) {}

  bool isValid() const override { return !form_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return form_ ? form_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(form_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

 protected:
  QPointer<QWidget> form_;
};

// A text painted on the window: static text with the caption as its name and
// as its text, at the label's place.
class PaintedTextAccessible final : public PaintedChildAccessible, public QAccessibleTextInterface {
 public:
  PaintedTextAccessible(QWidget* form, const PaintedCaptions& captions, const PaintedText& painted)
      : PaintedChildAccessible(form), captions_(captions), painted_(painted) {}


  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && form_ ? TextOf(captions_, painted_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!form_) return {};
    const QRect place = PlaceOf(painted_);
    return {form_->mapToGlobal(place.topLeft()), place.size()};
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    state.multiLine = painted_.reads == PaintedText::Reads::Caption;
    if (!form_ || !form_->isVisible()) state.invisible = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
  }

  // The text is read, never selected or edited.
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString all = text(QAccessible::Name);
    if (startOffset < 0 || endOffset < startOffset) return {};
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(text(QAccessible::Name).size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  const PaintedText& painted() const { return painted_; }

 private:
  const PaintedCaptions& captions_;  // the window itself, read only while form_ lives
  const PaintedText& painted_;
};

// The announcement of a new trim size. A screen reader says nothing of a
// label that changes away from the focus, but speaks a notification as it
// appears, wherever the focus is: this one appears, with the trim size as its
// name, once the size has changed after the width and the height are both in
// place. It has no place of its own on the window (the trim size's label is
// the text to read there), so it stays invisible to a review of the window.
class TrimSizeNotice final : public PaintedChildAccessible {
 public:
  TrimSizeNotice(QWidget* form, const PaintedCaptions& captions, const PaintedText& trimSize)
      : PaintedChildAccessible(form), captions_(captions), trimSize_(trimSize), announced_(TextOf(captions, trimSize)) {}

  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? announced_ : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = true;
    state.offscreen = true;
    state.readOnly = true;
    return state;
  }

  // Announces the trim size when it differs from the one announced last.
  void AnnounceChange() {
    if (!form_) return;
    const QString now = TextOf(captions_, trimSize_);
    if (now == announced_) return;
    announced_ = now;
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
  }

 private:
  const PaintedCaptions& captions_;  // the window itself, read only while form_ lives
  const PaintedText& trimSize_;
  QString announced_;
};

const PaintedText& TrimSizeText() {
  for (const PaintedText& painted : kPaintedTexts) {
    if (painted.reads == PaintedText::Reads::TrimSize) return painted;
  }
  return kPaintedTexts.front();  // the table has the trim size
}

// The window: its widgets first, then the painted texts, then the trim size's
// announcement. These objects belong to this one and go with it.
class FormAccessible final : public QAccessibleWidget {
 public:
  FormAccessible(QWidget* form, const PaintedCaptions& captions) : QAccessibleWidget(form, QAccessible::Window) {
    for (const PaintedText& painted : kPaintedTexts) {
      auto* text = new PaintedTextAccessible(form, captions, painted);
      texts_.push_back({text, QAccessible::registerAccessibleInterface(text)});
    }
    notice_ = new TrimSizeNotice(form, captions, TrimSizeText());
    noticeId_ = QAccessible::registerAccessibleInterface(notice_);
  }
  ~FormAccessible() override {
    for (const Text& text : texts_) QAccessible::deleteAccessibleInterface(text.id);
    QAccessible::deleteAccessibleInterface(noticeId_);
  }
  FormAccessible(const FormAccessible&) = delete;
  FormAccessible& operator=(const FormAccessible&) = delete;

  int childCount() const override { return QAccessibleWidget::childCount() + int(texts_.size()) + 1; }
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const auto at = std::size_t(index - widgets);
    if (at < texts_.size()) return texts_[at].iface;
    return at == texts_.size() ? notice_ : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (texts_[i].iface == child) return QAccessibleWidget::childCount() + int(i);
    }
    if (child != nullptr && child == notice_) return QAccessibleWidget::childCount() + int(texts_.size());
    return QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (QAccessibleInterface* found = QAccessibleWidget::childAt(x, y)) return found;
    for (const Text& text : texts_) {
      if (text.iface->rect().contains(x, y)) return text.iface;
    }
    return nullptr;
  }

  PaintedTextAccessible* TextBuiltFrom(std::string_view label) const {
    for (const Text& text : texts_) {
      if (text.iface->painted().label == label || text.iface->painted().heightLabel == label) return text.iface;
    }
    return nullptr;
  }

  TrimSizeNotice& notice() const { return *notice_; }

 private:
  struct Text {
    PaintedTextAccessible* iface;
    QAccessible::Id id;
  };
  std::vector<Text> texts_;
  TrimSizeNotice* notice_ = nullptr;
  QAccessible::Id noticeId_ = 0;
};

// Qt asks once for each class of the object, its own class first: a window
// that tells its painted captions is answered there.
QAccessibleInterface* FormFactory(const QString& key, QObject* object) {
  if (object == nullptr || key != QLatin1StringView(object->metaObject()->className())) return nullptr;
  auto* form = qobject_cast<QWidget*>(object);
  const auto* captions = dynamic_cast<const PaintedCaptions*>(object);
  return form != nullptr && captions != nullptr ? new FormAccessible(form, *captions) : nullptr;
}

}  // namespace

void InstallFormAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&FormFactory);
    return true;
  }();
  (void)installed;
  InstallBoxAccessibleFactory();
}

void NotifyPaintedTextChanged(QWidget& form, std::string_view label) {
  if (!QAccessible::isActive()) return;
  auto* window = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(&form));
  if (window == nullptr) return;
  PaintedTextAccessible* text = window->TextBuiltFrom(label);
  if (text == nullptr) return;
  QAccessibleEvent event(text, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
  if (text->painted().reads == PaintedText::Reads::TrimSize) {
    // The width and the height change one after the other: announce once
    // both are in place, after the handler that sets them.
    QMetaObject::invokeMethod(
        &form,
        [&form] {
          if (auto* now = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(&form)))
            now->notice().AnnounceChange();
        },
        Qt::QueuedConnection);
  }
}

}  // namespace ui
