// A press on the window that ends over «Рассчитать»: the button clicks when
// the press began where nothing takes the pointer (the window's background,
// a caption the window paints) or on the button itself, and not when a
// control took it (a drag-select in «Цена за кг» that overshoots).
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ui/Form1.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

enum class Start { PriceBox, PriceCaption, Background, Button };

struct PressCase {
  const char* name;
  Start start;
  int clicks;
  bool priceSelects;  // the price box selected text while dragging
  friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class PressEndingOverTheButton : public ::testing::TestWithParam<PressCase> {
 protected:
  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

TEST_P(PressEndingOverTheButton, ClicksOnlyWhereNoControlTookThePress) {
  const PressCase& c = GetParam();
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The button's own rule only: the calculation it would start is not run.
  QObject::disconnect(form.XpB1, &xpb::XpB::Click, &form, nullptr);
  QSignalSpy clicks(form.XpB1, &xpb::XpB::Click);
  QWindow* window = form.windowHandle();
  const QRect price = form.Text4->geometry();  // below the button
  const QRect button = form.XpB1->geometry();
  QPoint from;
  switch (c.start) {
    case Start::PriceBox: from = price.center(); break;
    case Start::PriceCaption: from = QPoint(price.left() - 30, price.center().y()); break;
    case Start::Background: from = QPoint(button.left() - 20, button.center().y()); break;
    case Start::Button: from = button.center(); break;
  }
  ASSERT_EQ(form.childAt(from) == nullptr, c.start == Start::PriceCaption || c.start == Start::Background);
  QTest::mouseMove(window, from);
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 4; ++step) {
    QTest::mouseMove(window, from + (button.center() - from) * step / 4);
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, button.center());
  EXPECT_EQ(clicks.count(), c.clicks);
  EXPECT_EQ(form.Text4->hasSelectedText(), c.priceSelects);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PressEndingOverTheButton,
    ::testing::Values(PressCase{"FromThePriceBox", Start::PriceBox, 0, true},
                      PressCase{"FromThePriceCaption", Start::PriceCaption, 1, false},
                      PressCase{"FromTheBackground", Start::Background, 1, false},
                      PressCase{"OnTheButton", Start::Button, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
