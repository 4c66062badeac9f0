/*
 * Draws the program's icons and pictures from code, as vector shapes in small fixed coordinate
 * systems. The public functions at the end pair a design size with a paint function and hand both
 * to painted(); the paint functions build their pictures from the shared colours, pens and pieces
 * above them. Later shapes cover earlier ones, so the order of the drawing calls is part of each
 * picture. Pen and brush carry over from one call to the next, while moves, turns and clips are
 * undone with save() and restore(). Random grains come from fixed seeds, so a repaint gives the
 * same picture.
 */
#include "widgets/Artwork.h"

#include "widgets/PaintedIcon.h"
#include "widgets/Wordmark.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace Artwork {

namespace {

// One calm set of flat colours for all pictures.
const QColor Ink(0x39, 0x44, 0x4f);
const QColor InkSoft(0x6b, 0x77, 0x82);
const QColor Paper(0xff, 0xff, 0xff);
const QColor PaperShade(0xdf, 0xe5, 0xeb);
const QColor Metal(0xb4, 0xbd, 0xc6);
const QColor Blue(0x3d, 0x7c, 0xc9);
const QColor BlueDark(0x2a, 0x59, 0x93);
const QColor BlueLight(0xa8, 0xc6, 0xea);
const QColor Amber(0xf2, 0xc2, 0x5c);
const QColor AmberBack(0xdc, 0xa4, 0x3f);
const QColor AmberDark(0xa8, 0x74, 0x1e);
const QColor Green(0x4a, 0xa3, 0x66);
const QColor GreenDark(0x2c, 0x73, 0x43);
const QColor Red(0xd0, 0x51, 0x44);
const QColor RedDark(0x98, 0x33, 0x29);
const QColor Pencil(0xf2, 0xc9, 0x4c);
const QColor Wood(0xf3, 0xdd, 0xb4);
const QColor Eraser(0xe8, 0x9a, 0x96);
const QColor Slate(0x34, 0x41, 0x4e);
const QColor Mist(0xe9, 0xed, 0xf1);

// Colourways of the material samples: base colour and grain colours.
struct Colorway
{
    QColor base;
    // Colours the slab's side and also the outlines of the face and the hole.
    QColor edge;
    // Ordered from darkest to lightest. SprinkleGrains ties each place in the array to a
    // frequency, so reordering the colours changes the look of the stone. The settings picture
    // also borrows grains[2] of WarmStone for lettering.
    std::array<QColor, 4> grains;
};

const Colorway WarmStone{
    QColor(0xe4, 0xd9, 0xc8),
    QColor(0xb9, 0xa9, 0x92),
    {QColor(0x5a, 0x4c, 0x40), QColor(0x8e, 0x7e, 0x6d), QColor(0xbb, 0xaa, 0x95), QColor(0xfb, 0xf8, 0xf2)}};
const Colorway WhiteGranite{
    QColor(0xf4, 0xf3, 0xef),
    QColor(0xc4, 0xc6, 0xc8),
    {QColor(0x3e, 0x43, 0x48), QColor(0x7d, 0x84, 0x8b), QColor(0xb7, 0xbc, 0xc1), QColor(0xd9, 0xcf, 0xbf)}};
const Colorway Terracotta{
    QColor(0xb9, 0x68, 0x4d),
    QColor(0x86, 0x47, 0x33),
    {QColor(0x4a, 0x2c, 0x22), QColor(0x8a, 0x4b, 0x37), QColor(0xe3, 0xc9, 0xab), QColor(0xf6, 0xee, 0xe2)}};

// A 1-unit line centred on a half coordinate covers exactly one whole unit: at x = 3.5 it runs
// from 3 to 4. This is why shapes drawn with this pen tend to sit on .5 positions. The square caps
// and mitred joins keep their corners sharp.
QPen Outline(const QColor &color, qreal width = 1.0)
{
    QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

// Strokes a line drawing into a filled shape with its own outline: the style of the glyphs.
void DrawStrokedShape(QPainter &painter, const QPainterPath &lines, qreal width, const QColor &fill,
                      const QColor &edge, Qt::PenCapStyle cap = Qt::SquareCap)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::MiterJoin);
    // simplified() merges the strokes where they cross or meet, so the edge runs round the whole
    // glyph and not through it. The pen then adds half a unit on each side: a width of 3.0 comes
    // out 4.0 wide.
    const QPainterPath shape = stroker.createStroke(lines).simplified();
    painter.setPen(Outline(edge, 1.0));
    painter.setBrush(fill);
    painter.drawPath(shape);
}

// ---------------------------------------------------------------------------------------------
// Pieces shared by several pictures

// A floppy disk in the square `box`; coordinates land on pixel centres so 1-unit lines stay sharp.
void DrawDisk(QPainter &painter, const QRectF &box)
{
    // Takes a fraction of the box and returns the centre of the unit cell it falls in. In a box
    // that starts at 1.5 and is 13 wide, 0.23 gives 4.49 and so 4.5, and 0.77 gives 11.51 and so
    // 11.5. Fractions 0 and 1 meet the box's own edges only if those lie on .5 coordinates.
    const auto at = [&](qreal fx, qreal fy) {
        return QPointF(std::floor(box.left() + fx * box.width()) + 0.5,
                       std::floor(box.top() + fy * box.height()) + 0.5);
    };
    QPainterPath body;
    body.moveTo(box.topLeft());
    body.lineTo(box.right() - 2, box.top());
    body.lineTo(box.right(), box.top() + 2);
    body.lineTo(box.bottomRight());
    body.lineTo(box.bottomLeft());
    body.closeSubpath();
    painter.setPen(Outline(BlueDark));
    painter.setBrush(Blue);
    painter.drawPath(body);

    const QPointF shutterTopLeft(at(0.23, 0.0));
    const QPointF shutterBottomRight(at(0.77, 0.38));
    painter.setBrush(PaperShade);
    painter.drawRect(QRectF(shutterTopLeft, shutterBottomRight));
    // A whole number this time, because a filled rectangle has no pen to centre. In the 13-unit
    // disk 4.5 + 7 * 0.6 = 8.7 becomes 8. The 1.5 added to the top and the 2.0 taken off the
    // height keep the slot clear of the shutter's outline.
    const qreal slotLeft =
        std::floor(shutterTopLeft.x() + (shutterBottomRight.x() - shutterTopLeft.x()) * 0.6);
    painter.fillRect(
        QRectF(slotLeft, shutterTopLeft.y() + 1.5, 1.5, shutterBottomRight.y() - shutterTopLeft.y() - 2.0),
        BlueDark);

    const QRectF label(at(0.15, 0.6), at(0.85, 1.0));
    painter.setBrush(Paper);
    painter.drawRect(label);
    painter.setPen(Outline(BlueLight));
    const qreal lineY = std::floor(label.top() + label.height() / 2.0) + 0.5;
    painter.drawLine(QPointF(label.left() + 2, lineY), QPointF(label.right() - 2, lineY));
}

// A pencil whose point lies at `tip`, pointing down to the left at 45 degrees.
void DrawPencil(QPainter &painter, QPointF tip, qreal length, qreal thickness, bool halo)
{
    painter.save();
    painter.translate(tip);
    // After this turn the x axis runs from the tip up to the right, so everything below is laid
    // out as if the pencil lay flat: the point at 0, the eraser ending at `length`.
    painter.rotate(-45.0);
    const qreal half = thickness / 2.0;
    const qreal point = thickness * 0.95;
    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.lineTo(point, -half);
    shape.lineTo(length, -half);
    shape.lineTo(length, half);
    shape.lineTo(point, half);
    shape.closeSubpath();
    // The halo is the same shape with a white 2-unit pen, which reaches one unit past the edge and
    // sets the pencil off from what lies beneath. It has to come before the colours, or it would
    // cover them.
    if (halo) {
        painter.setPen(QPen(Paper, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Paper);
        painter.drawPath(shape);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Pencil);
    painter.drawRect(QRectF(point, -half, length - point, thickness));
    painter.setBrush(Eraser);
    painter.drawRect(QRectF(length - thickness * 0.7, -half, thickness * 0.7, thickness));
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(point, -half);
    wood.lineTo(point, half);
    wood.closeSubpath();
    painter.setBrush(Wood);
    painter.drawPath(wood);
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(point * 0.4, -half * 0.4);
    lead.lineTo(point * 0.4, half * 0.4);
    lead.closeSubpath();
    painter.setBrush(Ink);
    painter.drawPath(lead);
    // The outline comes last so that it covers the edges of the fills, which are drawn without a
    // pen.
    painter.setPen(Outline(Ink, 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

// One crushed grain: an irregular polygon round `centre`, its corners drawn from `engine`.
void DrawGrain(QPainter &painter, QPointF centre, qreal radius, const QColor &color, std::mt19937 &engine)
{
    // Drops the low 8 bits of the number and divides the other 24 by 2^24 = 16777216, so a result
    // can equal `low` but stays below `high`.
    const auto uniform = [&engine](qreal low, qreal high) {
        return low + (high - low) * static_cast<qreal>(engine() >> 8) / 16777216.0;
    };
    // The random part stays below 3, so the cast gives 0, 1 or 2 and the grain has 5, 6 or 7
    // corners.
    const int corners = 5 + static_cast<int>(uniform(0.0, 3.0));
    const qreal start = uniform(0.0, 2.0 * std::numbers::pi);
    QPolygonF grain;
    for (int k = 0; k < corners; ++k) {
        // A corner strays at most 0.35 of a step from its even place, so neighbours stay at least
        // 0.3 of a step apart. They keep their order round the centre, and the polygon cannot
        // cross itself.
        const qreal angle = start + (k + uniform(-0.35, 0.35)) * 2.0 * std::numbers::pi / corners;
        const qreal r = radius * uniform(0.55, 1.0);
        grain << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(grain);
}

// Crushed grains strewn over `area` in a fixed arrangement, so the pictures never change.
void SprinkleGrains(QPainter &painter, const QRectF &area, int count, qreal minSize, qreal maxSize,
                    const std::array<QColor, 4> &colors, std::uint32_t seed)
{
    // One engine serves the whole call, and DrawGrain draws from it too: 12 numbers for a grain of
    // 5 corners, 16 for one of 7. Adding, dropping or reordering a draw therefore changes the
    // grains that follow.
    std::mt19937 engine(seed);
    const auto uniform = [&engine](qreal low, qreal high) {
        return low + (high - low) * static_cast<qreal>(engine() >> 8) / 16777216.0;
    };
    for (int i = 0; i < count; ++i) {
        const QPointF centre(uniform(area.left(), area.right()), uniform(area.top(), area.bottom()));
        // The sizes passed in are diameters, while DrawGrain takes a radius.
        const qreal radius = uniform(minSize, maxSize) / 2.0;
        // Dark grains are the most common in crushed stone; white ones the rarest.
        const qreal pick = uniform(0.0, 1.0);
        // Gives the four shades shares of 34, 30, 24 and 12 percent. A pick of 0.70, for example,
        // is past 0.64 but under 0.88 and selects shade 2.
        const std::size_t shade = pick < 0.34 ? 0 : pick < 0.64 ? 1 : pick < 0.88 ? 2 : 3;
        DrawGrain(painter, centre, radius, colors[shade], engine);
    }
}

// A sample chip of the material: a slab with rounded corners, its edge showing below and to the
// right, and the drilled hole by which the samples hang on a ring.
void DrawSampleChip(QPainter &painter, const QRectF &chip, const Colorway &colors, int grains,
                    std::uint32_t seed)
{
    // The measures follow the chip's width: at 60 units the corners get a radius of 5.4, the edge
    // a thickness of 2.1, and the hole a radius of 3.6 with its centre 8.4 below the top. The
    // minimum of 1.5 for the edge takes over below a width of about 43.
    const qreal radius = chip.width() * 0.09;
    const qreal thickness = std::max(1.5, chip.width() * 0.035);
    const QPointF hole(chip.center().x(), chip.top() + chip.width() * 0.14);
    const qreal holeRadius = chip.width() * 0.06;

    QPainterPath face;
    face.addRoundedRect(chip, radius, radius);
    QPainterPath drill;
    drill.addEllipse(hole, holeRadius, holeRadius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.edge);
    // The edge is the face shifted down and to the right, with its hole shifted along. The ground
    // shows through where the two holes overlap, and a crescent of edge colour at the upper left
    // gives the hole its depth.
    painter.drawPath(
        face.translated(thickness, thickness).subtracted(drill.translated(thickness, thickness)));

    painter.save();
    // IntersectClip narrows a clip that is already set instead of replacing it. Taking the drill
    // out of the clip keeps the base colour and the grains off the hole.
    painter.setClipPath(face.subtracted(drill), Qt::IntersectClip);
    painter.fillRect(chip, colors.base);
    const qreal grain = chip.width() / 20.0;
    // Grain centres may lie up to one `grain` outside the chip, so the rim shows cut grains
    // instead of thinning out; the clip trims them. On a 60-unit chip `grain` is 3 and the sizes
    // run from 1.8 to 5.4.
    SprinkleGrains(painter, chip.adjusted(-grain, -grain, grain, grain), grains, grain * 0.6, grain * 1.8,
                   colors.grains, seed);
    // The clip has to be gone before the outlines are stroked, or it would cut off the half of
    // their width that lies outside it.
    painter.restore();

    painter.setPen(QPen(colors.edge, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(face);
    painter.drawEllipse(hole, holeRadius, holeRadius);
}

// ---------------------------------------------------------------------------------------------
// Toolbar pictures, 16 x 16

void PaintNewDocument(QPainter &painter)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    painter.setPen(Outline(Ink));
    painter.setBrush(Paper);
    painter.drawPath(page);
    QPainterPath fold;
    fold.moveTo(9.5, 1.5);
    fold.lineTo(9.5, 4.5);
    fold.lineTo(12.5, 4.5);
    fold.closeSubpath();
    painter.setBrush(PaperShade);
    painter.drawPath(fold);
}

void PaintOpenFolder(QPainter &painter)
{
    painter.setPen(Outline(AmberDark));
    painter.setBrush(AmberBack);
    painter.drawPolygon(
        QPolygonF{{1.5, 2.5}, {5.5, 2.5}, {6.5, 3.5}, {12.5, 3.5}, {12.5, 13.5}, {1.5, 13.5}});
    // The sheet is drawn between the folder's back and its front, so the front hides the sheet's
    // lower part.
    painter.setPen(Outline(InkSoft));
    painter.setBrush(Paper);
    painter.drawRect(QRectF(3.5, 5.5, 8, 6));
    painter.setPen(Outline(AmberDark));
    painter.setBrush(Amber);
    painter.drawPolygon(QPolygonF{{1.5, 13.5}, {4.0, 7.5}, {15.5, 7.5}, {12.5, 13.5}});
}

void PaintSave(QPainter &painter)
{
    DrawDisk(painter, QRectF(1.5, 1.5, 13, 13));
}

void PaintSaveAs(QPainter &painter)
{
    DrawDisk(painter, QRectF(0.5, 0.5, 11, 11));
    // The smaller disk leaves room at the lower right, and the halo keeps the pencil readable
    // where it crosses the disk's corner.
    DrawPencil(painter, QPointF(7.0, 15.2), 10.5, 3.4, true);
}

void PaintBasicWindowSize(QPainter &painter)
{
    painter.setPen(Outline(Ink));
    painter.setBrush(Paper);
    painter.drawRect(QRectF(1.5, 1.5, 13, 12));
    painter.fillRect(QRectF(2, 2, 12, 2.5), Blue);
    painter.drawLine(QPointF(2, 4.5), QPointF(14, 4.5));

    // A double arrow from corner to corner of the client area.
    painter.setPen(QPen(BlueDark, 1.2, Qt::SolidLine, Qt::FlatCap));
    // The shaft stops short of both corners; the two heads drawn next cover its ends and carry the
    // tips on to (12.5, 5.5) and (3.5, 12.5).
    painter.drawLine(QPointF(5.5, 11.0), QPointF(10.5, 7.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(BlueDark);
    painter.drawPolygon(QPolygonF{{12.5, 5.5}, {8.3, 6.2}, {11.2, 9.6}});
    painter.drawPolygon(QPolygonF{{3.5, 12.5}, {7.7, 11.8}, {4.8, 8.4}});
}

void PaintPrinter(QPainter &painter)
{
    painter.setPen(Outline(Ink));
    painter.setBrush(Paper);
    painter.drawRect(QRectF(4.5, 1.5, 7, 5));
    painter.setBrush(Metal);
    // The body hides the foot of the first sheet, and the second sheet is drawn over the body, so
    // paper seems to enter behind and come out in front.
    painter.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
    painter.setBrush(Paper);
    painter.drawRect(QRectF(4.5, 9.5, 7, 5));
    painter.setPen(Outline(InkSoft));
    painter.drawLine(QPointF(6.5, 11.5), QPointF(9.5, 11.5));
    painter.fillRect(QRectF(11.5, 7, 1.5, 1.5), Green);
}

void PaintSendInquiry(QPainter &painter)
{
    painter.setPen(Outline(Ink));
    painter.setBrush(Paper);
    painter.drawRect(QRectF(0.5, 2.5, 12, 9));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF{{0.5, 2.5}, {6.5, 7.5}, {12.5, 2.5}});

    const QPolygonF arrow{{7.5, 10.5},  {10.5, 10.5}, {10.5, 8.5}, {15.0, 12.0},
                          {10.5, 15.5}, {10.5, 13.5}, {7.5, 13.5}};
    // The brush is still off from the envelope's flap, so only the pen paints here. One of its 2
    // units falls outside the arrow, and the 1-unit outline drawn over it leaves a white rim of
    // half a unit.
    painter.setPen(QPen(Paper, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolygon(arrow);
    painter.setPen(Outline(GreenDark));
    painter.setBrush(Green);
    painter.drawPolygon(arrow);
}

void PaintGear(QPainter &painter)
{
    const QPointF centre(8, 8);
    constexpr int Teeth = 8;
    const qreal outer = 7.3;
    const qreal root = 5.3;
    const auto point = [&](qreal radius, qreal degrees) {
        const qreal a = degrees * std::numbers::pi / 180.0;
        return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    };
    QPolygonF rim;
    for (int i = 0; i < Teeth; ++i) {
        // The teeth are 45 degrees apart, the first centred on 11.25. A tooth spans 26 degrees at
        // the root and 16 at the top, which leaves 19 degrees of root before the next one.
        const qreal a = i * 360.0 / Teeth + 22.5 / 2;
        rim << point(root, a - 13) << point(outer, a - 8) << point(outer, a + 8) << point(root, a + 13);
    }
    QPainterPath gear;
    gear.addPolygon(rim);
    // The rim must be closed before the ellipse starts its own subpath, or its last side would get
    // no outline.
    gear.closeSubpath();
    gear.addEllipse(centre, 2.4, 2.4);
    // Under the odd-even rule the ellipse inside the rim counts as outside the shape, which leaves
    // the hole in the middle unfilled.
    gear.setFillRule(Qt::OddEvenFill);
    painter.setPen(Outline(Ink, 1.0));
    painter.setBrush(QColor(0x86, 0x93, 0x9f));
    painter.drawPath(gear);
}

// ---------------------------------------------------------------------------------------------
// Fill state pictures, 16 x 16

// A sample square with a few grains, the ground of the two design pictures below.
void PaintSpeckledSquare(QPainter &painter, const QRectF &square)
{
    painter.setPen(Outline(Ink));
    painter.setBrush(Wood);
    painter.drawRect(square);
    painter.setPen(Qt::NoPen);
    const QColor grains[] = {RedDark, GreenDark, BlueDark, AmberDark, Slate};
    const QPointF spots[] = {{0.20, 0.25}, {0.62, 0.18}, {0.40, 0.55}, {0.78, 0.62}, {0.22, 0.80}};
    // Colours and spots are read in pairs, so this count must match the length of both arrays. The
    // spots are fractions of the square, which lets the two callers use different sizes.
    for (int i = 0; i < 5; ++i) {
        painter.setBrush(grains[i]);
        const QPointF at(square.left() + spots[i].x() * square.width(),
                         square.top() + spots[i].y() * square.height());
        painter.drawRect(QRectF(at, QSizeF(1.5, 1.5)));
    }
}

void PaintLargePreview(QPainter &painter)
{
    PaintSpeckledSquare(painter, QRectF(0.5, 0.5, 11, 11));
    // A magnifying glass over the lower right corner.
    painter.setPen(QPen(Ink, 1.0));
    // The lens is translucent white, with an alpha of 176 out of 255, so the speckles beneath it
    // show through faintly.
    painter.setBrush(QColor(0xff, 0xff, 0xff, 0xb0));
    painter.drawEllipse(QPointF(9.5, 9.5), 3.6, 3.6);
    painter.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12.3, 12.3), QPointF(15.0, 15.0));
}

void PaintNewArrangement(QPainter &painter)
{
    PaintSpeckledSquare(painter, QRectF(0.5, 0.5, 10, 10));
    // A circular arrow: the grains take new places.
    painter.setPen(QPen(GreenDark, 1.6, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at 100 degrees and ends at 360; the head drawn next sits on its start and points clockwise
    // into the gap.
    painter.drawArc(QRectF(6.5, 6.5, 8, 8), 100 * 16, 260 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(GreenDark);
    painter.drawPolygon(QPolygonF{{9.2, 4.9}, {12.4, 6.8}, {9.4, 9.0}});
}

void PaintEye(QPainter &painter, bool shown)
{
    const QColor edge = shown ? QColor(0x26, 0x31, 0x3c) : QColor(0xb3, 0xba, 0xc2);
    const QColor iris = shown ? QColor(0x2f, 0x55, 0x7f) : QColor(0xcf, 0xd5, 0xdb);
    const QColor pupil = shown ? QColor(0x11, 0x17, 0x1d) : QColor(0xa6, 0xae, 0xb6);
    QPainterPath eye;
    // The middle of such a curve lies halfway between its chord and its control point: with the
    // ends at y = 8 and the control at 0.8 the upper lid peaks at 4.4, and the lower one mirrors
    // it at 11.6. The iris, from 4.9 to 11.1, just fits between them.
    eye.moveTo(0.8, 8);
    eye.quadTo(8, 0.8, 15.2, 8);
    eye.quadTo(8, 15.2, 0.8, 8);
    eye.closeSubpath();
    painter.setPen(QPen(edge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Paper);
    painter.drawPath(eye);
    painter.setPen(Qt::NoPen);
    painter.setBrush(iris);
    painter.drawEllipse(QPointF(8, 8), 3.1, 3.1);
    painter.setBrush(pupil);
    painter.drawEllipse(QPointF(8, 8), 1.4, 1.4);
    if (shown) {
        painter.setBrush(Paper);
        painter.drawEllipse(QPointF(9.1, 6.9), 0.7, 0.7);
    }
}

// ---------------------------------------------------------------------------------------------
// Button glyphs, 16 x 16

void PaintAdd(QPainter &painter)
{
    QPainterPath plus;
    plus.addRect(QRectF(6.5, 2.5, 3, 11));
    plus.addRect(QRectF(2.5, 6.5, 11, 3));
    painter.setPen(Outline(GreenDark));
    painter.setBrush(Green);
    // The two bars overlap in the middle. Drawn unmerged, their outlines would cross there, and
    // the path's default odd-even filling would leave the centre empty.
    painter.drawPath(plus.simplified());
}

void PaintEdit(QPainter &painter)
{
    DrawPencil(painter, QPointF(1.8, 14.2), 16.0, 4.2, false);
}

void PaintDelete(QPainter &painter)
{
    painter.setPen(Outline(Ink));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(6.5, 1.5, 3, 2));
    painter.setBrush(Metal);
    painter.drawRect(QRectF(2.5, 3.5, 11, 2));
    painter.setBrush(PaperShade);
    painter.drawPolygon(QPolygonF{{3.5, 5.5}, {12.5, 5.5}, {11.5, 14.5}, {4.5, 14.5}});
    painter.setPen(Outline(InkSoft));
    painter.drawLine(QPointF(6.5, 7.5), QPointF(6.5, 12.5));
    painter.drawLine(QPointF(9.5, 7.5), QPointF(9.5, 12.5));
}

void PaintClose(QPainter &painter)
{
    QPainterPath cross;
    cross.moveTo(4, 4);
    cross.lineTo(12, 12);
    cross.moveTo(12, 4);
    cross.lineTo(4, 12);
    DrawStrokedShape(painter, cross, 3.0, Red, RedDark);
}

void PaintReset(QPainter &painter)
{
    // A round arrow turning back, anticlockwise, its head at the top pointing into the gap.
    const QPointF centre(8, 8.5);
    const qreal radius = 5.0;
    const qreal startDegrees = 180.0;
    const qreal sweepDegrees = 250.0;
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QPainterPath arc;
    // Without this move arcTo would first draw a line from the path's origin to the start of the
    // arc.
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, sweepDegrees);
    painter.setPen(QPen(Blue, 2.2, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);

    // Angles grow anticlockwise but y grows downwards, hence the minus before the sine. The arc
    // ends at 180 + 250 = 430, that is 70 degrees, so the base of the head is centred near (9.7,
    // 3.8) and its tip, 3.4 further along, lies near (6.5, 2.6).
    const qreal end = (startDegrees + sweepDegrees) * std::numbers::pi / 180.0;
    const QPointF tail(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end)); // anticlockwise on the screen
    const QPointF across(along.y(), -along.x());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Blue);
    painter.drawPolygon(QPolygonF{tail + along * 3.4, tail + across * 3.1, tail - across * 3.1});
}

void PaintOk(QPainter &painter)
{
    QPainterPath tick;
    tick.moveTo(3, 8.5);
    tick.lineTo(6.5, 12);
    tick.lineTo(13, 4.5);
    DrawStrokedShape(painter, tick, 2.8, Green, GreenDark);
}

// ---------------------------------------------------------------------------------------------
// Larger pictures

// A fan of colour strips pinned at one corner, as colour guides are.
void PaintPalette(QPainter &painter)
{
    // Must match the size PaletteIcon passes, because the fan is centred in a square of this side.
    constexpr qreal Design = 56.0;
    const std::array<QColor, 6> colors{QColor(0x8a, 0x62, 0xb8), QColor(0x3d, 0x7c, 0xc9),
                                       QColor(0x4f, 0xa6, 0x6a), QColor(0xf0, 0xcf, 0x4e),
                                       QColor(0xee, 0x96, 0x3a), QColor(0xd5, 0x4e, 0x45)};
    const qreal length = 40.0;
    const qreal width = 11.0;
    const qreal behind = 5.0;

    // Lay the fan out around a pivot at the origin, then centre it in the square.
    std::vector<std::pair<QTransform, QColor>> strips;
    QRectF bounds;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        QTransform turn;
        // The first strip turns by -92 degrees and stands nearly upright, the last by -12 and lies
        // nearly level. Drawn in this order, each strip partly covers the one before it.
        turn.rotate(-12.0 - 16.0 * static_cast<qreal>(colors.size() - 1 - i));
        strips.emplace_back(turn, colors[i]);
        bounds |= turn.mapRect(QRectF(-behind, -width / 2, length + behind, width));
    }
    painter.save();
    // Puts the centre of the whole fan, not its pivot, at (28, 28). The origin then lies on the
    // pivot, where the pin is drawn at the end.
    painter.translate(QPointF(Design, Design) / 2.0 - bounds.center());

    for (const auto &[turn, color] : strips) {
        painter.save();
        // Passing true combines the turn with the current transform; otherwise it would replace
        // the centring move and any scale set before.
        painter.setTransform(turn, true);
        QPainterPath strip;
        strip.addRoundedRect(QRectF(-behind, -width / 2, length + behind, width), 2.5, 2.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Paper);
        painter.drawPath(strip);
        painter.save();
        painter.setClipPath(strip, Qt::IntersectClip);
        constexpr int Chips = 3;
        const qreal chipStart = 9.0;
        // (40 - 9) / 3 gives about 10.3 units a chip. Each starts 0.6 late, which leaves a white
        // line before it, and the lightest tint lies nearest the pivot.
        const qreal chipLength = (length - chipStart) / Chips;
        for (int k = 0; k < Chips; ++k) {
            const QColor chip = k == 0 ? color.lighter(145) : k == 1 ? color.lighter(118) : color;
            painter.fillRect(QRectF(chipStart + k * chipLength + 0.6, -width / 2, chipLength - 0.6, width),
                             chip);
        }
        painter.restore();
        painter.setPen(QPen(Ink, 0.9));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(strip);
        painter.restore();
    }
    painter.setPen(QPen(Ink, 0.9));
    painter.setBrush(Metal);
    painter.drawEllipse(QPointF(0, 0), 3.0, 3.0);
    painter.setBrush(Ink);
    painter.drawEllipse(QPointF(0, 0), 0.9, 0.9);
    painter.restore();
}

// The maker's mark: a slab of the material, a few grains on a dark ground, in a 21 x 21 square.
void DrawMark(QPainter &painter, QPointF topLeft)
{
    painter.save();
    painter.translate(topLeft);
    QPainterPath slab;
    slab.addRoundedRect(QRectF(0, 0, 21, 21), 3.5, 3.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Slate);
    painter.drawPath(slab);

    // Few grains, placed by hand: at this size a random scatter clumps.
    const QColor sand(0xd9, 0xcc, 0xb6);
    const QColor rust(0xc9, 0x76, 0x4f);
    const QColor stone(0x93, 0xa0, 0xad);
    const struct
    {
        QPointF centre;
        qreal radius;
        const QColor &color;
    } grains[] = {
        {{6.0, 5.5}, 3.6, sand},   {{14.5, 5.0}, 2.6, rust},  {{14.5, 13.5}, 3.6, stone},
        {{6.0, 14.5}, 2.8, rust},  {{10.5, 9.5}, 2.0, Paper}, {{10.5, 17.5}, 1.6, sand},
        {{3.0, 10.0}, 1.5, stone}, {{18.0, 9.0}, 1.4, sand},
    };
    // The grains share one engine, so their order in the table decides their shapes as well as
    // which lies on top. Nothing clips them: centre and radius must keep each inside the slab, as
    // with the one at x = 18, which reaches 19.4 at most.
    std::mt19937 engine(23);
    for (const auto &[centre, radius, color] : grains)
        DrawGrain(painter, centre, radius, color, engine);
    painter.restore();
}

// The maker's logo on a transparent ground: the mark and the name, in slate, or in mist where
// the ground is dark.
void PaintLogo(QPainter &painter, bool onDarkGround)
{
    DrawMark(painter, QPointF(1, 1));
    const qreal capHeight = 11.0;
    const qreal left = 26.0;
    // 107 is the width that Logo passes, and the name is centred between 26 and there. The mark
    // ends at 22, which leaves a gap of at least 4 units if the name fits.
    const qreal room = 107.0 - left;
    const qreal width = wordmarkWidth("ALDERMONT", capHeight);
    drawWordmark(painter, QPointF(left + std::floor((room - width) / 2.0), 6.0), "ALDERMONT", capHeight,
                 onDarkGround ? Mist : Slate);
}

void PaintAboutPicture(QPainter &painter)
{
    painter.fillRect(QRectF(0, 0, 80, 90), Mist);
    // With its edge of 2.1 the chip reaches about (71, 84), inside the 80 x 90 ground.
    DrawSampleChip(painter, QRectF(9, 6, 60, 76), WarmStone, 230, 80);
}

void PaintSettingsPicture(QPainter &painter)
{
    painter.fillRect(QRectF(0, 0, 110, 350), Slate);
    const struct
    {
        QRectF chip;
        qreal turn;
        const Colorway &colors;
        std::uint32_t seed;
    } chips[] = {
        {QRectF(18, 16, 64, 80), -7.0, WhiteGranite, 11},
        {QRectF(26, 104, 64, 80), 5.0, WarmStone, 12},
        {QRectF(17, 192, 64, 80), -3.0, Terracotta, 13},
    };
    for (const auto &[chip, turn, colors, seed] : chips) {
        painter.save();
        // Turns the chip about its own centre: coordinates pass through the last of these calls
        // first, so the centre moves to the origin, is turned there and moves back.
        painter.translate(chip.center());
        painter.rotate(turn);
        painter.translate(-chip.center());
        DrawSampleChip(painter, chip, colors, 170, seed);
        painter.restore();
    }

    // Both words are measured first and centred in the 110-unit width, with the left edge rounded
    // down to a whole unit.
    const qreal wordWidth = wordmarkWidth("ALDERMONT", 11.0);
    drawWordmark(painter, QPointF(std::floor((110 - wordWidth) / 2.0), 298), "ALDERMONT", 11.0, Mist);
    const qreal productWidth = wordmarkWidth("KALVENOR", 7.0);
    drawWordmark(painter, QPointF(std::floor((110 - productWidth) / 2.0), 318), "KALVENOR", 7.0,
                 WarmStone.grains[2]);
}

// The program's icon is the maker's mark, so the window and the logo belong together.
void PaintApplicationIcon(QPainter &painter)
{
    DrawMark(painter, QPointF(0.5, 0.5));
}

} // namespace

QIcon ToolbarIcon(int index)
{
    static constexpr std::array<void (*)(QPainter &), 8> paintings{
        PaintNewDocument,     PaintOpenFolder, PaintSave,        PaintSaveAs,
        PaintBasicWindowSize, PaintPrinter,    PaintSendInquiry, PaintGear};
    // The array's order defines the meaning of the index: 3, for example, is the disk with the
    // pencil. An index outside it yields an empty icon, and the test for negatives has to precede
    // the cast, which would turn them into huge numbers.
    if (index < 0 || index >= static_cast<int>(paintings.size()))
        return {};
    return painted(QSizeF(16, 16), paintings[static_cast<std::size_t>(index)]);
}

QIcon StateImage(int index)
{
    // Any index above 0 counts as shown, as it does for the fill rows themselves.
    const bool shown = index > 0;
    // `shown` is captured by value, so the function stays usable after this call has returned.
    return painted(QSizeF(16, 16), [shown](QPainter &painter) { PaintEye(painter, shown); });
}

QIcon ButtonGlyph(Glyph glyph)
{
    // Without a default case, compilers can warn when a new enumerator is not handled here. A
    // value that matches no case falls through to the empty icon.
    switch (glyph) {
    case Glyph::Add:
        return painted(QSizeF(16, 16), PaintAdd);
    case Glyph::Edit:
        return painted(QSizeF(16, 16), PaintEdit);
    case Glyph::Delete:
        return painted(QSizeF(16, 16), PaintDelete);
    case Glyph::Save:
        return painted(QSizeF(16, 16), PaintSave);
    case Glyph::Close:
        return painted(QSizeF(16, 16), PaintClose);
    case Glyph::Reset:
        return painted(QSizeF(16, 16), PaintReset);
    case Glyph::Ok:
        return painted(QSizeF(16, 16), PaintOk);
    }
    return {};
}

QIcon LargePreviewIcon()
{
    return painted(QSizeF(16, 16), PaintLargePreview);
}

QIcon NewArrangementIcon()
{
    return painted(QSizeF(16, 16), PaintNewArrangement);
}

QIcon PaletteIcon()
{
    return painted(QSizeF(56, 56), PaintPalette);
}

QIcon Logo(const QColor &ground)
{
    // Lightness runs from 0 to 255 and is the mean of the largest and smallest channel. Slate,
    // with 78 and 52, gives 65, counts as dark and gets the Mist lettering.
    const bool dark = ground.lightness() < 128;
    return painted(QSizeF(107, 23), [dark](QPainter &painter) { PaintLogo(painter, dark); });
}

QIcon AboutPicture()
{
    return painted(QSizeF(80, 90), PaintAboutPicture);
}

QIcon SettingsPicture()
{
    return painted(QSizeF(110, 350), PaintSettingsPicture);
}

QIcon ApplicationIcon()
{
    // The mark is 21 units wide and drawn from 0.5, so 22 leaves half a unit of margin on each
    // side; the two must change together.
    return painted(QSizeF(22, 22), PaintApplicationIcon,
                   {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64),
                    QSize(128, 128), QSize(256, 256)});
}

} // namespace Artwork
