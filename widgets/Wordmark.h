#pragma once

#include <QPointF>

#include <string_view>

class QColor;
class QPainter;

// The maker's wordmark, drawn as strokes so it looks the same wherever the program runs.
namespace Artwork {

// The width of `text` (capital letters) set at `capHeight`.
qreal wordmarkWidth(std::string_view text, qreal capHeight);

// Draws `text` with its top left corner at `topLeft`.
void drawWordmark(QPainter &painter, QPointF topLeft, std::string_view text, qreal capHeight,
                  const QColor &color);

} // namespace Artwork
