#include "app/KalvenorApplication.h"
#include "app/TMain.h"

int main(int argc, char **argv)
{
    KalvenorApplication app(argc, argv);
    TMain window;
    window.show();
    return app.exec();
}
