/*
 * Builds the property set of a styled button from two sources: the caption comes from the window's
 * control table, the remaining values are fixed here. The name picks one of two sets, and the
 * result is a fresh bag the caller may change.
 */
#include "ui/ButtonSets.h"

#include <QString>

#include "ui/WindowLayout.h"
#include "widgets/SystemColors.h"
#include "widgets/XpB.h"

namespace ui {

namespace {

// Rings and mask of XpB2 and XpB3; XpB1 stores the button's own default
// rings (xpb::kDefaultFocusRing, xpb::kDefaultHoverRing).
constexpr qint32 kBlue = static_cast<qint32>(xpb::Rgb(0, 0, 255));    // 16711680
constexpr qint32 kRed = static_cast<qint32>(xpb::Rgb(255, 0, 0));     // 255
// Red sits in the lowest byte: 255 + 255·256 + 128·65536 = 8454143.
constexpr qint32 kMask = static_cast<qint32>(xpb::Rgb(255, 255, 128));  // 8454143

}  // namespace

xpb::PropertyBag StoredButtonProperties(std::string_view name) {
  xpb::PropertyBag bag;
  const ControlEntry* entry = FindControl(name);
  // An unknown name and a control of another kind both end here with an empty bag, before any
  // property is set.
  if (entry == nullptr || entry->kind != Kind::Button) return bag;
  bag.SetText(QStringLiteral("caption"), QString::fromUtf8(entry->caption.data(), qsizetype(entry->caption.size())));
  // Any button in the table other than XpB1 takes the second branch, so a new styled button would
  // get the XpB2 set unless it is given a case.
  if (name == "XpB1") {
    bag.SetInteger(QStringLiteral("buttonstyle"), xpb::kXpStyle);
    bag.SetInteger(QStringLiteral("xpcolor_pressed"), xpb::kDefaultFocusRing);
    bag.SetInteger(QStringLiteral("xpcolor_hover"), xpb::kDefaultHoverRing);
  } else {  // XpB2, XpB3
    bag.SetInteger(QStringLiteral("pictureposition"), xpb::kPictureAbove);
    bag.SetInteger(QStringLiteral("buttonstyle"), xpb::kXpStyle);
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
