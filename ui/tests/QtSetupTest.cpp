// What the program sets up in Qt before its window: Qt's own texts in
// Russian (the system's on Linux, the program's own on Windows) and, in the
// Windows program, the window's faces carried inside it.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QStringList>
#include <QTranslator>

#include <gtest/gtest.h>

#include "ui/QtSetup.h"

namespace ui {
namespace {

using namespace Qt::StringLiterals;

struct QtText {
  const char* context;
  const char* source;
  const char16_t* russian;
};

// Texts the window's dialogs and boxes show, as Qt's Russian catalogue has them.
constexpr QtText kQtTexts[] = {
    {"QPlatformTheme", "Cancel", u"Отмена"},
    {"QWidgetTextControl", "&Copy", u"&Копировать"},
    {"QLineEdit", "&Undo", u"&Отменить действие"},
    {"QLineEdit", "Select All", u"Выделить всё"},
};

TEST(QtSetupTest, QtTextsAreRussian) {
  QTranslator translator;
  ASSERT_TRUE(InstallQtTranslations(translator));
  for (const QtText& text : kQtTexts) {
    EXPECT_EQ(QCoreApplication::translate(text.context, text.source), QString::fromUtf16(text.russian))
        << text.context << " " << text.source;
  }
  QCoreApplication::removeTranslator(&translator);
}

#ifdef _WIN32
// Windows has no Liberation Sans and Wine no Arial: the program brings the
// window's regular and bold faces itself, so the window looks the same on both.
TEST(QtSetupTest, WindowsProgramCarriesTheWindowFaces) {
  EXPECT_EQ(AddWindowFonts(), (QStringList{u"Liberation Sans"_s, u"Liberation Sans"_s}));
  for (const bool bold : {false, true}) {
    QFont font(u"Liberation Sans"_s);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    const QFontInfo face(font);
    EXPECT_EQ(face.family(), u"Liberation Sans"_s);
    EXPECT_EQ(face.bold(), bold);
  }
}
#else
TEST(QtSetupTest, LinuxProgramUsesTheSystemFonts) { EXPECT_TRUE(AddWindowFonts().isEmpty()); }
#endif

}  // namespace
}  // namespace ui
