// The start-up benchmark's second baseline: an empty main window on the program's own
// application object (its font, fallback fonts and translation), linked with the program's
// libraries, ended at its first frame.
#include "FirstFrame.h"

#include "app/KalvenorApplication.h"

#include <QMainWindow>

int main(int argc, char **argv)
{
    KalvenorApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    const FirstFrameExit exit(&window);
    window.show();
    return app.exec();
}
