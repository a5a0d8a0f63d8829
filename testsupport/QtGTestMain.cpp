// GoogleTest entry point for tests that need a QApplication. Without a display
// the tests run on Qt's offscreen platform.
#include <QApplication>
#include <QFontDatabase>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
#ifdef NEWSPAPER_TEST_FONT_DIR
  for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
    const QString path = QStringLiteral(NEWSPAPER_TEST_FONT_DIR "/") + QString::fromLatin1(face);
    if (QFontDatabase::addApplicationFont(path) < 0) qWarning("The test face %s could not be added", qPrintable(path));
  }
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
