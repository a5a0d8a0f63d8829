#include "ui/FormAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "order/OrderForm.h"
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
      return QString::fromUtf8(order::kTrimSizeCaption) +
             u": %1 × %2 мм"_s.arg(form.LabelCaption(painted.label), form.LabelCaption(painted.heightLabel));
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

// An announcement. A screen reader says nothing of a label or a box that
// changes away from the focus, but speaks a notification as it appears,
// wherever the focus is: this one appears with the announced text as its
// name. It has no place of its own on the window (what it announces is read
// there from its label or box), so it stays invisible to a review of the
// window. Each kind of announcement has one of its own, so that two coming
// one after the other are each read with their own text.
class Notice final : public PaintedChildAccessible {
 public:
  Notice(QWidget* form, QString text) : PaintedChildAccessible(form), text_(std::move(text)) {}

  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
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

  const QString& announced() const { return text_; }
  void Announce(const QString& text) {
    if (!form_) return;
    text_ = text;
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
  }

 private:
  QString text_;
};

// What the window announces, in the order in which announcements due at the
// same moment are made: a new trim size before the boxes it came with.
enum class Announced : unsigned char { TrimSize, DerivedBoxes, Sheet };
constexpr std::size_t kAnnouncedKinds = 3;

const PaintedText& TrimSizeText() {
  for (const PaintedText& painted : kPaintedTexts) {
    if (painted.reads == PaintedText::Reads::TrimSize) return painted;
  }
  return kPaintedTexts.front();  // the table has the trim size
}

// The window: its widgets first, then the painted texts, then the
// announcements. These objects belong to this one and go with it.
class FormAccessible final : public QAccessibleWidget {
 public:
  FormAccessible(QWidget* form, const PaintedCaptions& captions)
      : QAccessibleWidget(form, QAccessible::Window), captions_(captions) {
    for (const PaintedText& painted : kPaintedTexts) {
      auto* text = new PaintedTextAccessible(form, captions, painted);
      texts_.push_back({text, QAccessible::registerAccessibleInterface(text)});
    }
    for (Notice*& notice : notices_) {
      notice = new Notice(form, {});
      noticeIds_.push_back(QAccessible::registerAccessibleInterface(notice));
    }
    // The trim size as it stands is taken as told: only a change is news.
    notice(Announced::TrimSize).Announce(TextOf(captions, TrimSizeText()));
  }
  ~FormAccessible() override {
    for (const Text& text : texts_) QAccessible::deleteAccessibleInterface(text.id);
    for (QAccessible::Id id : noticeIds_) QAccessible::deleteAccessibleInterface(id);
  }
  FormAccessible(const FormAccessible&) = delete;
  FormAccessible& operator=(const FormAccessible&) = delete;

  int childCount() const override {
    return QAccessibleWidget::childCount() + int(texts_.size()) + int(notices_.size());
  }
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const auto at = std::size_t(index - widgets);
    if (at < texts_.size()) return texts_[at].iface;
    return at - texts_.size() < notices_.size() ? notices_[at - texts_.size()] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (texts_[i].iface == child) return QAccessibleWidget::childCount() + int(i);
    }
    for (std::size_t i = 0; i < notices_.size(); ++i) {
      if (child != nullptr && child == notices_[i])
        return QAccessibleWidget::childCount() + int(texts_.size() + i);
    }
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

  Notice& notice(Announced kind) const { return *notices_[std::size_t(kind)]; }

  // Announcements due once the handler that made them has run: the width
  // and the height of the trim size change one after the other, as do the
  // boxes a page count sets.
  void TrimSizeChanged() {
    Schedule();
    trimSizeDue_ = true;
  }
  void BoxChanged(QWidget& box) {
    Schedule();
    if (std::find(changedBoxes_.begin(), changedBoxes_.end(), &box) == changedBoxes_.end()) changedBoxes_.push_back(&box);
  }

 private:
  void Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        widget(),
        [form = widget()] {
          if (auto* now = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(form)))
            now->AnnounceDue();
        },
        Qt::QueuedConnection);
  }

  void AnnounceDue() {
    scheduled_ = false;
    if (trimSizeDue_) {
      trimSizeDue_ = false;
      const QString now = TextOf(captions_, TrimSizeText());
      if (now != notice(Announced::TrimSize).announced()) notice(Announced::TrimSize).Announce(now);
    }
    QStringList boxes;
    for (const QPointer<QWidget>& box : std::exchange(changedBoxes_, {})) {
      if (!box) continue;
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box.data());
      if (read != nullptr) boxes << read->text(QAccessible::Name) + u": "_s + read->text(QAccessible::Value);
    }
    if (!boxes.isEmpty()) notice(Announced::DerivedBoxes).Announce(boxes.join(u", "_s));
  }

  struct Text {
    PaintedTextAccessible* iface;
    QAccessible::Id id;
  };
  const PaintedCaptions& captions_;  // the window itself, read only while it lives
  std::vector<Text> texts_;
  std::array<Notice*, kAnnouncedKinds> notices_{};
  std::vector<QAccessible::Id> noticeIds_;
  bool scheduled_ = false;
  bool trimSizeDue_ = false;
  std::vector<QPointer<QWidget>> changedBoxes_;
};

FormAccessible* ReadingOf(QWidget& form) {
  if (!QAccessible::isActive()) return nullptr;
  return dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(&form));
}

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
  FormAccessible* window = ReadingOf(form);
  if (window == nullptr) return;
  PaintedTextAccessible* text = window->TextBuiltFrom(label);
  if (text == nullptr) return;
  QAccessibleEvent event(text, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
  if (text->painted().reads == PaintedText::Reads::TrimSize) window->TrimSizeChanged();
}

void NotifyDerivedBoxChanged(QWidget& form, QWidget& box) {
  // The boxes are filled before the window first shows: that is no change.
  if (!form.isVisible()) return;
  if (FormAccessible* window = ReadingOf(form)) window->BoxChanged(box);
}

void AnnounceSheetHanded(QWidget& form, const QString& text) {
  if (FormAccessible* window = ReadingOf(form)) window->notice(Announced::Sheet).Announce(text);
}

}  // namespace ui
