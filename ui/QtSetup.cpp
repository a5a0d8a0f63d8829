/*
 * Installs Qt's Russian texts, from the program's resources or the system's folder as the build
 * decides, and adds the fonts the program carries.
 */
#include "ui/QtSetup.h"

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

}  // namespace ui
