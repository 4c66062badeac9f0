#pragma once

#include <QImage>
#include <QRgb>
#include <QSet>

namespace TestPictures {

// Every colour in the picture, opaque (as qRgb() writes them), whatever the picture's alpha.
inline QSet<QRgb> ColorsIn(const QImage &picture)
{
    QSet<QRgb> colors;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colors.insert(picture.pixel(x, y) | 0xFF000000u);
    return colors;
}

} // namespace TestPictures
