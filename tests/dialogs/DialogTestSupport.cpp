/*
 * Shows, inspects and operates widgets for the dialog tests through Qt's own focus, popup and key
 * handling; the helpers share no state.
 */
#include "DialogTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace DialogTest {

QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
}

QWidget *FocusedControl(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    // Climbs to the window's direct child, so the inner edit of a combo box standing in the window
    // gives the box. Without any focus the result is null.
    while (focus && focus->parentWidget() && focus->parentWidget() != window)
        focus = focus->parentWidget();
    return focus;
}

bool CentredOnScreen(const QWidget *window)
{
    const QPoint offset =
        window->geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // Both axes share the slack: an offset of (1, 1) passes, (2, 1) does not.
    return offset.manhattanLength() <= 2;
}

void PickEntry(QComboBox *box, int index)
{
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(index, box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
}

} // namespace DialogTest
