#include "ui/QtSetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace ui {

using namespace Qt::StringLiterals;

bool InstallQtTranslations(QTranslator& translator) {
#ifdef NEWSPAPER_EMBEDDED_QT_DATA
  const QString folder = u":/qt-translations"_s;
#else
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
  if (!translator.load(u"qtbase_ru"_s, folder)) return false;
  // The application only keeps a pointer, so the caller's translator has to outlive its use.
  return QCoreApplication::installTranslator(&translator);
}

QStringList AddWindowFonts() {
  QStringList families;
#ifdef NEWSPAPER_EMBEDDED_QT_DATA
  for (const QString& face : {u":/fonts/LiberationSans-Regular.ttf"_s, u":/fonts/LiberationSans-Bold.ttf"_s}) {
    const int id = QFontDatabase::addApplicationFont(face);
    // A face that fails to load gives -1 and is left out, so the list can be shorter.
    if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
  }
#endif
  return families;
}

QFont WindowFont(bool bold) {
  // A second family in the font would cost the font system a search for
  // faces of its own at start-up, and the hint reaches the same face.
  QFont font(u"Liberation Sans"_s);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
#ifdef _WIN32
  font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
  return font;
}

void UseWindowFontInDialogs() {
#ifdef _WIN32
  // Without a class name this also drops the platform's fonts for message
  // boxes and the like.
  QApplication::setFont(WindowFont(false));
#endif
}

void SetUpQt(QTranslator& translator) {
  InstallQtTranslations(translator);  // without them Qt's texts stay English, as Qt has them
  AddWindowFonts();
  UseWindowFontInDialogs();
}

}  // namespace ui
