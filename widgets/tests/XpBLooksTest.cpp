// Writes each look of the main window's buttons as PNG files into the build
// folder (looks/), at 100 % and 200 %, for a person to look at, and each
// also without its caption ("-blank"): those faces hold no text the platform
// draws, so the Windows build's must equal the Linux build's pixel for pixel
// (scripts/compare-button-faces.py).
#include "ButtonTesting.h"

#include <QDir>

#include <gtest/gtest.h>

namespace xpbtest {
namespace {

class Looks : public ClassicColors {};

QImage Rendered(XpB& b, int scale) {
  QImage image(b.size() * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  b.render(&image);
  image.setDevicePixelRatio(1.0);
  return image;
}

// One look of a button, as "normal", "hover", "focus", "pressed" or
// "disabled", written at both scales as <stem><scale>x<suffix>.png.
void WriteLook(const PropertyBag& bag, const std::string& look, const QString& stem, const QString& suffix) {
  Host host(bag);
  host.MoveAway();
  if (look == "hover") host.MoveTo({36, 12});
  if (look == "focus") host.button().setFocus();
  if (look == "pressed") {
    host.MoveTo({36, 12});
    host.Press({36, 12});
  }
  if (look == "disabled") host.button().SetEnabledCtrl(false);
  for (const int scale : {1, 2}) {
    const QString file = stem + QString::number(scale) + QStringLiteral("x") + suffix + QStringLiteral(".png");
    const QImage image = Rendered(host.button(), scale);
    EXPECT_EQ(image.size(), QSize(73, 25) * scale);
    EXPECT_TRUE(image.save(file)) << file.toStdString();
  }
  if (look == "pressed") host.Release({36, 12});
}

TEST_F(Looks, WritesEveryLookAtOneAndTwoTimesScale) {
  const QString dir = QStringLiteral(XPB_LOOKS_DIR);
  ASSERT_TRUE(QDir().mkpath(dir));
  // The main window's first two buttons, and a standard-frame button.
  PropertyBag standard;
  standard.SetText("caption", QString::fromUtf8("&Да"));
  standard.SetInteger("buttonstyle", 0);
  for (const int set : {1, 2, 0}) {
    for (const bool blank : {false, true}) {
      PropertyBag bag = set == 0 ? standard : StoredSet(set);
      if (blank) bag.SetText("caption", QString());
      for (const char* look : {"normal", "hover", "focus", "pressed", "disabled"}) {
        const QString stem = QStringLiteral("%1/XpB%2-%3-").arg(dir).arg(set).arg(QString::fromLatin1(look));
        WriteLook(bag, look, stem, blank ? QStringLiteral("-blank") : QString());
      }
    }
  }
}

}  // namespace
}  // namespace xpbtest
