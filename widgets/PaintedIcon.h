#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QSizeF>

#include <functional>

class QPainter;

namespace Artwork {

// Every picture paints itself in its own design units (16 x 16 for the small icons); the
// engine fits those units into whatever it is asked for, at the device's pixel ratio.
using Painting = std::function<void(QPainter &)>;

// An icon drawn by `painting` at any size; `sizes` are the sizes it offers (the design size
// when empty).
QIcon painted(QSizeF designSize, Painting painting, QList<QSize> sizes = {});

} // namespace Artwork
