// What the Windows program's embedded faces cost at start: the time of
// registering Liberation Sans regular and bold from the program's resources,
// as the program's AddWindowFonts does, with Qt's font database already
// loaded (every window with text loads it anyway, faces or not).
//
//   windows_font_cost.exe
//
// Prints "database <ms> faces <ms>": the first use of the font database, then
// the two registrations. Run it a few times, each a process of its own: only
// a first registration in a process is what the program pays.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QElapsedTimer clock;
  clock.start();
  const auto families = QFontDatabase::families();
  const double databaseMs = double(clock.nsecsElapsed()) / 1e6;
  clock.restart();
  const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
  const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
  const double facesMs = double(clock.nsecsElapsed()) / 1e6;
  if (regular < 0 || bold < 0 || families.isEmpty()) {
    std::fprintf(stderr, "windows_font_cost: a face was not registered\n");
    return 1;
  }
  std::printf("database %.3f faces %.3f\n", databaseMs, facesMs);
  return 0;
}
