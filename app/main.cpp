/*
 * Creates the application first, since reading the command line's arguments depends on it, then
 * shows the main window and runs the event loop.
 */
#include "app/CommandLine.h"
#include "app/KalvenorApplication.h"
#include "app/TMain.h"

int main(int argc, char **argv)
{
    KalvenorApplication app(argc, argv);
    TMain window(QString(), DesignFileArgument(QCoreApplication::arguments()));
    window.show();
    return app.exec();
}
