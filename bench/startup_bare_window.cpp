// The reference of the start-up bench: a bare Qt window of the main
// window's size (the probe linked in reports its first paint).
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(1024, 768);
  window.show();
  return app.exec();
}
