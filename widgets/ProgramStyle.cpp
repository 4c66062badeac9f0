#include "widgets/ProgramStyle.h"

#include "widgets/PaintedIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

enum class Chevrons
{
    Right,
    Left,
    Down,
};

// Two chevrons in an 8 x 8 design, as the extension buttons have everywhere: "»" in a row that
// runs on to the right, "«" in one that runs to the left, and pointing down in a column.
QIcon ChevronIcon(Chevrons direction)
{
    return Artwork::painted(QSizeF(8, 8), [direction](QPainter &painter) {
        if (direction == Chevrons::Left) {
            painter.translate(8, 0);
            painter.scale(-1, 1);
        } else if (direction == Chevrons::Down) {
            painter.translate(8, 0);
            painter.rotate(90);
        }
        QPainterPath path;
        for (const qreal left : {1.0, 4.5}) {
            path.moveTo(left, 1.5);
            path.lineTo(left + 2.5, 4);
            path.lineTo(left, 6.5);
        }
        QPen pen(QColor(0x30, 0x30, 0x30), 1.2);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(path, pen);
    });
}

bool RightToLeft(const QStyleOption *option, const QWidget *widget)
{
    if (option)
        return option->direction == Qt::RightToLeft;
    if (widget)
        return widget->isRightToLeft();
    return QGuiApplication::isRightToLeft();
}

} // namespace

ProgramStyle::ProgramStyle()
    // Without a style of its own to build on, QProxyStyle takes the one -style names, or the
    // system's, as QApplication would.
    : QProxyStyle(nullptr)
{}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton:
        return ChevronIcon(RightToLeft(option, widget) ? Chevrons::Left : Chevrons::Right);
    case SP_ToolBarVerticalExtensionButton:
        return ChevronIcon(Chevrons::Down);
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

QString ProgramStyle::BaseStyleName()
{
    const QStyle *style = QApplication::style();
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}

FlatToolBarStyle::FlatToolBarStyle()
    : QProxyStyle(QStyleFactory::create(ProgramStyle::BaseStyleName()))
{}

int FlatToolBarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ToolBarFrameWidth:
    case PM_ToolBarItemMargin:
    case PM_ToolBarItemSpacing:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void FlatToolBarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element == CE_ToolBar)
        return; // the window's ground shows through
    QProxyStyle::drawControl(element, option, painter, widget);
}
