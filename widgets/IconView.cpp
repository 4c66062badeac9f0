/*
 * Paints its icon over the whole widget on each repaint, leaving the background transparent.
 */
#include "widgets/IconView.h"

#include <QPainter>

IconView::IconView(const QIcon &icon, QWidget *parent)
    : QWidget(parent),
      m_icon(icon)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_icon.paint(&painter, rect());
}
