/*
 * Turns a painting callback into an icon that is drawn afresh for the size asked for, rather than
 * stretched from a stored picture. Enabled icons are painted straight onto the caller's painter;
 * pixmap requests and disabled icons are rendered into a transparent image by scaledPixmap. Both
 * routes meet in paintFitted, which maps design units onto the target area and then runs the
 * callback.
 */
#include "widgets/PaintedIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace Artwork {

namespace {

class PaintedIconEngine final : public QIconEngine
{
public:
    PaintedIconEngine(QSizeF design, Painting paint, QList<QSize> offered = {})
        : designSize(design),
          painting(std::move(paint)),
          sizes(std::move(offered))
    {
        if (sizes.isEmpty())
            sizes.append(designSize.toSize());
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (rect.isEmpty())
            return;
        if (mode == QIcon::Disabled) {
            // Fading works on pixels, so go through an image at the device's density.
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            // Rounding up keeps the image from falling short of the area: 15 logical pixels at a
            // ratio of 1.5 make 22.5, so 23 are rendered.
            const QSize pixels(qCeil(rect.width() * ratio), qCeil(rect.height() * ratio));
            painter->drawPixmap(rect, scaledPixmap(pixels, mode, state, ratio));
            return;
        }
        // The fitting transform and whatever the callback sets must not leak into the caller's
        // later drawing.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        paintFitted(*painter, rect);
        painter->restore();
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels; `scale` says how many of them make one logical pixel.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        if (size.isEmpty())
            return {};
        // Negated so that NaN is caught along with zero and negative values; the scale divides the
        // size below.
        if (!(scale > 0.0))
            scale = 1.0;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // From here the painter works in logical pixels: a 32 pixel image at scale 2 is painted as
        // an area 16 wide.
        image.setDevicePixelRatio(scale);
        {
            // The inner block ends this painter before the image is faded or moved from.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            paintFitted(painter, QRectF(QPointF(0, 0), QSizeF(size) / scale));
        }
        if (mode == QIcon::Disabled)
            fade(image);
        return QPixmap::fromImage(std::move(image));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes; }

    QIconEngine *clone() const override { return new PaintedIconEngine(*this); }

    QString key() const override { return QStringLiteral("KalvenorPainted"); }

private:
    void paintFitted(QPainter &painter, const QRectF &area) const
    {
        // The smaller ratio keeps the proportions and fits the whole design: 16 x 16 in an area of
        // 32 x 24 gives 1.5, so the drawing is 24 wide with 4 left over on either side. Both
        // design dimensions must be above zero.
        const qreal scale = std::min(area.width() / designSize.width(), area.height() / designSize.height());
        painter.translate(area.center() - QPointF(designSize.width(), designSize.height()) * scale / 2.0);
        painter.scale(scale, scale);
        painting(painter);
    }

    // Greyed and lighter, as disabled pictures are everywhere else on the desktop.
    static void fade(QImage &image)
    {
        // Premultiplied colours depend on their alpha, so switch to plain ARGB before changing the
        // two separately.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Squeezes 0..255 into 110..255: black becomes 110 and white stays 255. Opaque
                // alpha drops to 153.
                const int grey = 110 + qGray(line[x]) * 145 / 255;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 5);
            }
        }
    }

    QSizeF designSize;
    Painting painting;
    QList<QSize> sizes;
};

} // namespace

QIcon painted(QSizeF designSize, Painting painting, QList<QSize> sizes)
{
    // QIcon takes ownership of the engine.
    return QIcon(new PaintedIconEngine(designSize, std::move(painting), std::move(sizes)));
}

} // namespace Artwork
