// Writes each look of the main window's buttons as PNG files into the build
// folder (looks/), at 100 % and 200 %, for a person to look at.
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

TEST_F(Looks, WritesEveryLookAtOneAndTwoTimesScale) {
  const QString dir = QStringLiteral(XPB_LOOKS_DIR);
  ASSERT_TRUE(QDir().mkpath(dir));
  // The main window's first two buttons, and a standard-frame button.
  PropertyBag standard;
  standard.SetText("caption", QString::fromUtf8("&Да"));
  standard.SetInteger("buttonstyle", 0);
  for (const int set : {1, 2, 0}) {
    for (const char* look : {"normal", "hover", "focus", "pressed", "disabled"}) {
      Host host(set == 0 ? standard : StoredSet(set));
      host.MoveAway();
      const std::string name = look;
      if (name == "hover") host.MoveTo({36, 12});
      if (name == "focus") host.button().setFocus();
      if (name == "pressed") {
        host.MoveTo({36, 12});
        host.Press({36, 12});
      }
      if (name == "disabled") host.button().SetEnabledCtrl(false);
      for (const int scale : {1, 2}) {
        const QString file =
            QStringLiteral("%1/XpB%2-%3-%4x.png").arg(dir).arg(set).arg(look).arg(scale);
        const QImage image = Rendered(host.button(), scale);
        EXPECT_EQ(image.size(), QSize(73, 25) * scale);
        EXPECT_TRUE(image.save(file)) << file.toStdString();
      }
      if (name == "pressed") host.Release({36, 12});
    }
  }
}

}  // namespace
}  // namespace xpbtest
