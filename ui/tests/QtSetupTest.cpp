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

// The program's one set-up call before its window: Qt's buttons in Russian,
// and on Windows the dialogs in the window's carried face (Wine has no
// dialog face of its own and would fall back to a serif); on Linux the
// dialogs keep the desktop's font.
TEST(QtSetupTest, SetUpGivesQtsRussianTextsAndTheDialogsFont) {
  const QFont dialogsBefore = QApplication::font("QMessageBox");
  QTranslator translator;
  SetUpQt(translator);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена"_s);
  const QFont dialogs = QApplication::font("QMessageBox");
#ifdef _WIN32
  EXPECT_EQ(QFontInfo(dialogs).family(), u"Liberation Sans"_s);
  EXPECT_EQ(dialogs.pointSizeF(), 8.25);
  EXPECT_NE(dialogs, dialogsBefore);
#else
  EXPECT_EQ(dialogs, dialogsBefore);
#endif
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace ui
