/*
 * Keeps a bitmap and draws it unscaled; clearing schedules a repaint, but code painting through
 * picture() must call update() itself.
 */
#include "widgets/ImageView.h"

#include <QPainter>

ImageView::ImageView(QSize pictureSize, QWidget *parent)
    : QWidget(parent),
      m_picture(pictureSize, QImage::Format_RGB32)
{
    m_picture.fill(Qt::black);
    setFixedSize(pictureSize);
}

void ImageView::clearToBrush()
{
    m_picture.fill(ToQRgb(m_brushColor));
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), m_picture.size()), m_picture);
}
