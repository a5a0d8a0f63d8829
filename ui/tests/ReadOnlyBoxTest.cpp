// The derived boxes take no text from assistive technology: what a screen
// reader's user might type into «К-во ролей» or «Коэф. полос-ти» is refused,
// and the calculation still costs the imposition the page list gave.
#include <QAccessible>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "ui/Form1.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

class ReadOnlyBoxTest : public ::testing::TestWithParam<const char*> {
 protected:
  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

TEST_P(ReadOnlyBoxTest, EveryTextChangingCallIsRefused) {
  auto* box = qobject_cast<QLineEdit*>(form.Control(GetParam()));
  ASSERT_NE(box, nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
  ASSERT_NE(accessible, nullptr);
  ASSERT_TRUE(accessible->state().readOnly);
  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  ASSERT_NE(editable, nullptr);

  accessible->setText(QAccessible::Value, "7");
  editable->insertText(0, "2");
  editable->replaceText(0, 1, "3");
  editable->deleteText(0, 1);
  EXPECT_EQ(box->text(), "1");

  emit form.XpB1->Click();
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
  EXPECT_EQ(desktop.opener.urls.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(DerivedBoxes, ReadOnlyBoxTest, ::testing::Values("Text5", "Text6"),
                         [](const auto& info) { return std::string(info.param); });

// A box the user types into still takes a screen reader's text.
TEST(WritableBoxTest, TakesTheTextOfAssistiveTechnology) {
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.Text3);
  accessible->editableTextInterface()->insertText(0, "2");
  EXPECT_EQ(form.Text3->text(), "21000");
  accessible->setText(QAccessible::Value, "500");
  EXPECT_EQ(form.Text3->text(), "500");
}

}  // namespace
}  // namespace ui
