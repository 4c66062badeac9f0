// The start-up benchmark's baseline: an empty main window of the program's size, built and
// linked as the program is, ended at its first frame.
#include "FirstFrame.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    const FirstFrameExit exit(&window);
    window.show();
    return app.exec();
}
