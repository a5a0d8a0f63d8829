// The baseline of the start-up benchmark: the least Qt Widgets program that
// shows one empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal-window"));
  window.resize(652, 574);
  window.show();
  return app.exec();
}
