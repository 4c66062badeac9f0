#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

// How heavy drawn text is: the mean length of the horizontal runs of dark pixels, that is the
// width of a vertical stroke. Regular Tahoma at 8 points draws strokes of about one pixel,
// bold strokes of about two.
namespace StrokeWidth {

inline double MeanRun(const QImage &image)
{
    int dark = 0;
    int runs = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool inRun = false;
        for (int x = 0; x < image.width(); ++x) {
            const bool isDark = qGray(image.pixel(x, y)) < 110;
            if (isDark) {
                ++dark;
                if (!inRun)
                    ++runs;
            }
            inRun = isDark;
        }
    }
    return runs > 0 ? double(dark) / runs : 0.0;
}

// The stroke width of `label` as drawn, and of the same text drawn in a regular label with the
// font of its parent.
inline double OfLabel(QLabel *label)
{
    return MeanRun(label->grab().toImage());
}

inline double OfRegularText(const QLabel *label)
{
    QLabel regular(label->text());
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    font.setBold(false);
    regular.setFont(font);
    regular.adjustSize();
    return MeanRun(regular.grab().toImage());
}

} // namespace StrokeWidth
