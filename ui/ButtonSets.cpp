#include "ui/ButtonSets.h"

#include <QString>

#include "ui/WindowLayout.h"

namespace ui {

namespace {

constexpr qint32 kXpFocusRing = 15116940;  // 0xE6AA8C, light blue
constexpr qint32 kXpHoverRing = 4692449;   // 0x4799E1, orange
constexpr qint32 kBlue = 16711680;         // 0xFF0000
constexpr qint32 kRed = 255;               // 0x0000FF
constexpr qint32 kMask = 8454143;          // 0x80FFFF

}  // namespace

xpb::PropertyBag StoredButtonProperties(std::string_view name) {
  xpb::PropertyBag bag;
  const ControlEntry* entry = FindControl(name);
  if (entry == nullptr || entry->kind != Kind::Button) return bag;
  bag.SetText(QStringLiteral("caption"), QString::fromUtf8(entry->caption.data(), qsizetype(entry->caption.size())));
  if (name == "XpB1") {
    bag.SetInteger(QStringLiteral("buttonstyle"), 3);
    bag.SetInteger(QStringLiteral("xpcolor_pressed"), kXpFocusRing);
    bag.SetInteger(QStringLiteral("xpcolor_hover"), kXpHoverRing);
  } else {  // XpB2, XpB3
    bag.SetInteger(QStringLiteral("pictureposition"), 0);
    bag.SetInteger(QStringLiteral("buttonstyle"), 3);
    bag.SetInteger(QStringLiteral("picturewidth"), 0);
    bag.SetInteger(QStringLiteral("pictureheight"), 0);
    bag.SetBoolean(QStringLiteral("showfocusrect"), false);
    bag.SetInteger(QStringLiteral("xpcolor_pressed"), kBlue);
    bag.SetInteger(QStringLiteral("xpcolor_hover"), kRed);
    bag.SetBoolean(QStringLiteral("xpdefaultcolors"), false);
    bag.SetInteger(QStringLiteral("maskcolor"), kMask);
  }
  return bag;
}

}  // namespace ui
