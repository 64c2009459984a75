// The floor for start-up: a Qt Widgets window of the editor's size with a menu bar and a timer.
#include "FirstFrame.h"

#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Minimal");
    window.menuBar()->addMenu("&File")->addAction("E&xit", &window, &QWidget::close);
    auto* client = new QWidget(&window);
    client->setFixedSize(264, 268);
    window.setCentralWidget(client);
    QTimer timer;
    timer.start(50);
    FirstFrameProbe probe(&window);
    window.show();
    return QApplication::exec();
}
