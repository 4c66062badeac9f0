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

QSet<QRgb> ColorsIn(const QImage &picture)
{
    QSet<QRgb> colors;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colors.insert(picture.pixel(x, y) | 0xFF000000u);
    return colors;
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
    while (focus && focus->parentWidget() && focus->parentWidget() != window)
        focus = focus->parentWidget();
    return focus;
}

bool CentredOnScreen(const QWidget *window)
{
    const QPoint offset = window->geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    return offset.manhattanLength() <= 2;
}

void PickEntry(QComboBox *box, int index)
{
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(index, box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
}

void SetPantoneList(const QList<TPantoneItem> &entries)
{
    PantoneList = std::make_unique<TPantoneList>(entries);
}

TPantoneItem Entry(const QString &name, quint8 red, quint8 green, quint8 blue)
{
    TPantoneItem item;
    item.Name = name;
    item.RGB.R = red;
    item.RGB.G = green;
    item.RGB.B = blue;
    return item;
}

} // namespace DialogTest
