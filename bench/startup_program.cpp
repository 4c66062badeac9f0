// The program as main() starts it, on the staged program folder (the first argument), ended
// at its first frame.
#include "FirstFrame.h"

#include "app/KalvenorApplication.h"
#include "app/TMain.h"

int main(int argc, char **argv)
{
    KalvenorApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    TMain window(arguments.value(1) + QStringLiteral("/kalvenor-designer"));
    const FirstFrameExit exit(&window);
    window.show();
    return app.exec();
}
