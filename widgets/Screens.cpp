/*
 * Moves a window, going by its current size, to the middle of the primary screen's available area.
 */
#include "widgets/Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center()
                     - QPoint(window->width() / 2, window->height() / 2));
}
