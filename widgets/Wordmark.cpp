/*
 * Draws a word as stroked centre lines instead of using a font. LetterWidth supplies the advance
 * for both measuring and drawing, and LetterPath supplies the strokes in units of an 11 high
 * letter. drawWordmark scales each path, places it and strokes it under a clip that trims the
 * overrunning ends.
 */
#include "widgets/Wordmark.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace Artwork {

namespace {

constexpr qreal LetterHeight = 11.0; // the letter shapes below are laid out for this cap height
constexpr qreal LetterStroke = 2.0;
constexpr qreal LetterGap = 1.6;

// A new letter needs a case here and in LetterPath, or it leaves a blank 4 units wide.
qreal LetterWidth(char letter)
{
    switch (letter) {
    case 'A':
        return 7;
    case 'D':
        return 7;
    case 'E':
        return 5;
    case 'K':
        return 7;
    case 'L':
        return 5;
    case 'M':
        return 9;
    case 'N':
        return 7;
    case 'O':
        return 9;
    case 'R':
        return 7;
    case 'T':
        return 8;
    case 'V':
        return 7;
    default:
        return 4.0; // a space, or a letter the mark does not use
    }
}

// Centre line from `from` to `to`, run on past both ends; the caller's clip cuts the ends flat at
// the cap line and the base line.
void AddOverrunLine(QPainterPath &path, QPointF from, QPointF to)
{
    const QPointF direction = to - from;
    // The two points must differ, since the length divides below.
    const qreal length = std::hypot(direction.x(), direction.y());
    const QPointF overrun = direction / length * 2.5;
    path.moveTo(from - overrun);
    path.lineTo(to + overrun);
}

QPainterPath LetterPath(char letter)
{
    const qreal h = LetterHeight;
    // Half a stroke: a centre line at c puts the outer edge of the stroke exactly on the letter's
    // border.
    const qreal c = LetterStroke / 2.0;
    const qreal w = LetterWidth(letter);
    QPainterPath path;
    const auto stem = [&](qreal x) {
        // Runs one unit past the top and bottom, for the clip to trim.
        path.moveTo(x, -1);
        path.lineTo(x, h + 1);
    };
    switch (letter) {
    case 'A': {
        const QPointF apex(w / 2.0, 0.4);
        const QPointF left(c + 0.1, h);
        const QPointF right(w - c - 0.1, h);
        AddOverrunLine(path, apex, left);
        AddOverrunLine(path, apex, right);
        const qreal barY = 7.0;
        // Fraction of the way down the legs where the bar sits: (7 - 0.4) / (11 - 0.4) is about
        // 0.62. Applied to both legs, it ends the bar on their centre lines.
        const qreal t = (barY - apex.y()) / (h - apex.y());
        path.moveTo(apex + (left - apex) * t);
        path.lineTo(apex + (right - apex) * t);
        break;
    }
    case 'D': {
        const qreal r = (h - LetterStroke) / 2.0;
        stem(c);
        path.moveTo(c, c);
        path.lineTo(w - c - r, c);
        // Starts at the top of the circle and sweeps clockwise to the bottom. With r = 4.5 the
        // bowl runs from y = 1 to y = 10, where the lower bar continues back to the stem.
        path.arcTo(QRectF(w - c - 2 * r, c, 2 * r, 2 * r), 90, -180);
        path.lineTo(c, h - c);
        break;
    }
    case 'E':
        stem(c);
        path.moveTo(c, c);
        path.lineTo(w, c);
        path.moveTo(c, 5.0);
        path.lineTo(w - 0.5, 5.0);
        path.moveTo(c, h - c);
        path.lineTo(w, h - c);
        break;
    case 'K':
        stem(c);
        AddOverrunLine(path, QPointF(c, 7.2), QPointF(w - c + 0.2, 0));
        AddOverrunLine(path, QPointF(c + 2.0, 5.0), QPointF(w - c + 0.2, h));
        break;
    case 'L':
        path.moveTo(c, -1);
        path.lineTo(c, h - c);
        path.lineTo(w, h - c);
        break;
    case 'M':
        stem(c);
        stem(w - c);
        path.moveTo(c, -1.0);
        path.lineTo(w / 2.0, h * 0.68);
        path.lineTo(w - c, -1.0);
        break;
    case 'N':
        stem(c);
        stem(w - c);
        AddOverrunLine(path, QPointF(c, 0), QPointF(w - c, h));
        break;
    case 'O':
        path.addEllipse(QPointF(w / 2.0, h / 2.0), w / 2.0 - c, h / 2.0 - c);
        break;
    case 'R': {
        const qreal middle = 6.0;
        // The bowl's centre line spans y = 1 to y = 6, so the radius is 2.5.
        const qreal r = (middle - c) / 2.0;
        stem(c);
        path.moveTo(c, c);
        path.lineTo(w - c - r, c);
        path.arcTo(QRectF(w - c - 2 * r, c, 2 * r, 2 * r), 90, -180);
        path.lineTo(c, middle);
        AddOverrunLine(path, QPointF(w - c - r - 0.6, middle), QPointF(w - c, h));
        break;
    }
    case 'T':
        path.moveTo(0, c);
        path.lineTo(w, c);
        stem(w / 2.0);
        break;
    case 'V': {
        const QPointF foot(w / 2.0, h - 0.4);
        AddOverrunLine(path, QPointF(c + 0.1, 0), foot);
        AddOverrunLine(path, QPointF(w - c - 0.1, 0), foot);
        break;
    }
    default:
        break;
    }
    return path;
}

} // namespace

qreal wordmarkWidth(std::string_view text, qreal capHeight)
{
    qreal width = 0;
    // The gap goes only between letters: "AD" is 7 + 1.6 + 7 = 15.6 units, or 31.2 at a cap height
    // of 22. Empty text gives 0.
    for (std::size_t i = 0; i < text.size(); ++i)
        width += LetterWidth(text[i]) + (i + 1 < text.size() ? LetterGap : 0.0);
    return width * capHeight / LetterHeight;
}

// Letters start on whole units and are whole units wide, so at one unit a pixel their stems and
// bars fall on whole pixels.
void drawWordmark(QPainter &painter, QPointF topLeft, std::string_view text, qreal capHeight,
                  const QColor &color)
{
    const qreal scale = capHeight / LetterHeight;
    painter.save();
    // Top and bottom are cut exactly at the cap and base lines, while 4 spare units on either side
    // leave room for slanted strokes and rounding. Intersecting keeps any clip the caller has set.
    painter.setClipRect(QRectF(topLeft.x() - 4, topLeft.y(), wordmarkWidth(text, capHeight) + 8, capHeight),
                        Qt::IntersectClip);
    // The paths are mapped before drawing and the painter itself is not scaled, so the pen width
    // has to be scaled here.
    painter.setPen(QPen(color, LetterStroke * scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    qreal x = 0;
    for (const char letter : text) {
        // Only the drawn position is rounded; x keeps its fraction, so errors do not add up. From
        // 0 at cap height 11, the letters of "ADA" start at 0, 8.6 and 17.2 and are drawn at 0, 9
        // and 17.
        const qreal left = std::round(topLeft.x() + x);
        QTransform place;
        place.translate(left, topLeft.y());
        place.scale(scale, scale);
        painter.drawPath(place.map(LetterPath(letter)));
        x += (LetterWidth(letter) + LetterGap) * scale;
    }
    painter.restore();
}

} // namespace Artwork
