// The baselines of the start-up benchmark: the least Qt Widgets program that
// shows one empty window, and (with --text) the same window with one line of
// text, which adds the start of Qt's font system that every window with text
// pays for.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal-window"));
  window.resize(652, 574);
  if (QCoreApplication::arguments().contains(QStringLiteral("--text"))) {
    auto* label = new QLabel(QStringLiteral("Тираж от"), &window);
    label->move(6, 9);
  }
  window.show();
  return app.exec();
}
