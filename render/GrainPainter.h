#pragma once

// Inside the renderer: stamping a counted number of grains of a decoded strip, for the scatter
// of one strip and for the sample picture, which reads its strips first.

#include "core/ColorValue.h"
#include "render/GrainMask.h"
#include "render/GrainRandom.h"

#include <QImage>
#include <QRgb>
#include <random>

namespace GrainRender {

// The three shades of `color`: lighter, base, darker.
void ShadeColors(ColorValue color, QRgb (&colors)[3]);

// `count` grains of `mask` onto `target`, placed and shaded as ScatterGrains documents.
void PaintGrains(QImage &target, const GrainMask &mask, int count, const QRgb (&colors)[3],
                 std::mt19937 &random);
void PaintGrains(QImage &target, const GrainMask &mask, int count, const QRgb (&colors)[3],
                 GrainRandom &random);

} // namespace GrainRender
