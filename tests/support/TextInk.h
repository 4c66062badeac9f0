#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

// How much of a text a widget shows: the number of pixel rows its ink covers. A text whose
// accents are cut off covers fewer rows than the same text drawn with room all around.
namespace TextInk {

// Rows of `image` that hold a pixel of another colour than `background`.
inline int Rows(const QImage &image, QRgb background)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) | 0xFF000000u) != (background | 0xFF000000u)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The rows that `text` in `font` covers when nothing cuts it.
inline int RowsUncut(const QFont &font, const QString &text)
{
    QImage canvas(400, 120, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 60, text);
    painter.end();
    return Rows(canvas, qRgb(255, 255, 255));
}

} // namespace TextInk
