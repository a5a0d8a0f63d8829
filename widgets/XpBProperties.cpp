// XpB: creation, the public properties, the access key and the stored
// property set.
#include "widgets/XpB.h"

#include "widgets/CaptionText.h"
#include "widgets/XpBAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>

#include <variant>

namespace xpb {

// The one toolkit flag that is stored with the set; it is not a member.
struct EnabledState {};

// One row of the table that drives both loading and storing. The alternative held in member
// decides which typed bag call is used, so a new property of an existing type needs only a new
// row.
struct XpB::StoredProperty {
  const char* key;
  // Place of the key in the loading order, which differs from the storing
  // order of the table.
  int loadRank;
  std::variant<QString XpB::*, qint32 XpB::*, bool XpB::*, PicturePtr XpB::*, EnabledState> member;
  // Integers as they are; Booleans nonzero for true. The caption's default
  // is the display name, the picture's is none.
  qint32 defaultValue = 0;
};

// Ranks must stay unique and run from 0 to the table size less one, because ReadProperties looks
// for exactly those numbers and a row with a higher rank would not be loaded. The table is static,
// so the returned span stays valid after the call.
std::span<const XpB::StoredProperty> XpB::StoredProperties() {
  // In storing order.
  static constexpr StoredProperty kTable[] = {
      {"Caption", 1, &XpB::caption_},
      {"PicturePosition", 2, &XpB::picturePosition_, kPictureLeft},
      {"ButtonStyle", 3, &XpB::buttonStyle_, 2},
      {"Picture", 6, &XpB::picture_},
      {"PictureWidth", 4, &XpB::pictureWidth_, 32},
      {"PictureHeight", 5, &XpB::pictureHeight_, 32},
      {"Enabled", 7, EnabledState{}, 1},
      {"ShowFocusRect", 0, &XpB::showFocusRect_, 1},
      {"XPColor_Pressed", 8, &XpB::xpColorPressed_, static_cast<qint32>(kSystemColorFlag | COLOR_3DHIGHLIGHT)},
      {"XPColor_Hover", 9, &XpB::xpColorHover_, static_cast<qint32>(kSystemColorFlag | COLOR_3DLIGHT)},
      {"XPDefaultColors", 10, &XpB::xpDefaultColors_, 1},
      {"MaskColor", 11, &XpB::maskColor_, 0},
      {"UseMaskColor", 12, &XpB::useMaskColor_, 0},
  };
  return kTable;
}

namespace {

// Merges several lambdas into one visitor; std::visit then picks the overload for the alternative
// held. An alternative without a matching lambda fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

XpB::XpB(const QString& displayName, QWidget* parent)
    : QWidget(parent), displayName_(displayName) {
  setObjectName(displayName);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  InstallXpBAccessibleFactory();
  // Sees the pointer while a press that began elsewhere in the window holds
  // Qt's implicit grab (see eventFilter).
  qApp->installEventFilter(this);
}

XpB::~XpB() {
  // A widget can outlive the application object, in which case there is no filter list left to
  // leave.
  if (qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
}

// Reads the button's own setting, not isEnabled(), which is also false while a parent is disabled.
// A disabled window therefore does not change what WriteProperties stores.
bool XpB::EnabledCtrl() const { return !testAttribute(Qt::WA_ForceDisabled); }

void XpB::SetEnabledFlag(bool enabled) {
  // Raised exactly while setEnabled runs, because Qt delivers the enabled-change event
  // synchronously inside that call. It is a plain flag, so a nested call would lower it early.
  settingEnabled_ = true;
  setEnabled(enabled);
  settingEnabled_ = false;
}

// Does not redraw; SetEnabledCtrl calls it before Refresh so that the refresh starts from the
// cleared flags.
void XpB::ClearFlags() {
  focused_ = 0;
  pressed_ = 0;
  mouseInside_ = 0;
}

void XpB::SetEnabledCtrl(bool newEnabled) {
  SetEnabledFlag(newEnabled);
  ClearFlags();
  Refresh();
}

void XpB::SetShowFocusRect(bool newShowFocusRect) {
  showFocusRect_ = newShowFocusRect;
  Refresh();
}

void XpB::SetCaption(const QString& newCaption) {
  caption_ = newCaption;
  UpdateAccessKey();
  Refresh();
}

void XpB::SetButtonStyle(qint32 newButtonStyle) {
  buttonStyle_ = newButtonStyle;
  Refresh();
}

void XpB::SetPicturePosition(qint32 newPicturePosition) {
  picturePosition_ = newPicturePosition;
  Refresh();
}

void XpB::SetPicture(PicturePtr newPicture) {
  picture_ = std::move(newPicture);
  // A new picture overwrites both sizes, while a null one leaves the previous sizes in place.
  // ReadProperties bypasses this setter, so stored sizes are not replaced by the picture's own.
  if (picture_) {
    pictureWidth_ = HimetricToPixels(picture_->himetricWidth);
    pictureHeight_ = HimetricToPixels(picture_->himetricHeight);
  }
  Refresh();
}

void XpB::SetMaskColor(qint32 newMaskColor) {
  maskColor_ = newMaskColor;
  Refresh();
}

void XpB::SetUseMaskColor(bool newUseMaskColor) {
  useMaskColor_ = newUseMaskColor ? -1 : 0;
  Refresh();
}

void XpB::UpdateAccessKey() {
  accessKey_ = AccessKeyOf(caption_);
  // The old shortcut must be released before its id is overwritten, or the previous caption's key
  // would stay registered. An id of 0 means that none is held.
  if (shortcutId_ != 0) {
    releaseShortcut(shortcutId_);
    shortcutId_ = 0;
  }
  if (!accessKey_.isEmpty()) {
    // Qt's key codes for letters are the upper-case code points. For "Save &As" the access key is
    // "a", which becomes U+0041 and is grabbed as Alt+A.
    const QChar key = accessKey_.at(0).toUpper();
    shortcutId_ = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.unicode()))));
  }
  QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&nameChanged);
}

void XpB::ReadProperties(const PropertyBag& bag) {
  const auto table = StoredProperties();
  // Scans the whole table once per rank, so ShowFocusRect (0) is read first and Caption (1) next,
  // whatever the row order. Values go straight into the members, without the setters' refresh for
  // each property; the access key and the size are brought up to date once, after the loop.
  for (int rank = 0; rank < static_cast<int>(table.size()); ++rank) {
    for (const StoredProperty& p : table) {
      if (p.loadRank != rank) continue;
      const QString key = QString::fromLatin1(p.key);
      std::visit(Overloaded{
                     [&](QString XpB::*m) { this->*m = bag.ReadText(key, displayName_); },
                     [&](qint32 XpB::*m) { this->*m = bag.ReadInteger(key, p.defaultValue); },
                     [&](bool XpB::*m) { this->*m = bag.ReadBoolean(key, p.defaultValue != 0); },
                     [&](PicturePtr XpB::*m) { this->*m = bag.ReadPicture(key); },
                     [&](EnabledState) { SetEnabledFlag(bag.ReadBoolean(key, p.defaultValue != 0)); },
                 },
                 p.member);
    }
  }
  UpdateAccessKey();
  UpdateSize();
}

// Writes only what differs from the default: a PictureWidth of 32 is left out, one of 48 is
// stored. Keys already in the bag are not removed, so begin with an empty one. A caption equal to
// the display name is left out too and comes back as the display name of the button that loads it.
void XpB::WriteProperties(PropertyBag& bag) const {
  for (const StoredProperty& p : StoredProperties()) {
    const QString key = QString::fromLatin1(p.key);
    std::visit(Overloaded{
                   [&](QString XpB::*m) {
                     if (this->*m != displayName_) bag.SetText(key, this->*m);
                   },
                   [&](qint32 XpB::*m) {
                     if (this->*m != p.defaultValue) bag.SetInteger(key, this->*m);
                   },
                   [&](bool XpB::*m) {
                     if (this->*m != (p.defaultValue != 0)) bag.SetBoolean(key, this->*m);
                   },
                   [&](PicturePtr XpB::*m) {
                     if (this->*m) bag.SetPicture(key, this->*m);
                   },
                   [&](EnabledState) {
                     if (EnabledCtrl() != (p.defaultValue != 0)) bag.SetBoolean(key, EnabledCtrl());
                   },
               },
               p.member);
  }
}

}  // namespace xpb
