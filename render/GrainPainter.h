#pragma once

// Inside the renderer: stamping a counted number of grains of a decoded strip, for the scatter
// of one strip and for the sample picture, which reads its strips first.

#include "core/ColorValue.h"
#include "render/GrainMask.h"
#include "render/GrainRandom.h"

#include <QImage>
#include <QRgb>
#include <atomic>
#include <random>
#include <span>

namespace GrainRender {

// The three shades of `color`: lighter, base, darker.
void ShadeColors(ColorValue color, QRgb (&colors)[3]);

// One fill to stamp: `count` grains of `mask` in `colors` (lighter, base, darker).
struct FillGrains
{
    const GrainMask *mask = nullptr;
    int count = 0;
    QRgb colors[3] = {};
};

// The fills onto `target` in order, each grain placed and shaded as ScatterGrains documents:
// with one generator for all fills in turn, or fill f with generators[f]. The same generators
// give the same pixels on every stamping path and any number of threads. False, with the
// picture partly painted, when `cancel` was set before the end. Afterwards generators[f] is
// where fill f's grains end, except for fills that the fills above them hide entirely: those are
// not drawn, and their generators stay as they were (the single generator always ends where
// every fill's grains end).
bool PaintFills(QImage &target, std::span<const FillGrains> fills, std::mt19937 &random,
                const std::atomic<bool> *cancel = nullptr);
bool PaintFills(QImage &target, std::span<const FillGrains> fills, std::span<GrainRandom> generators,
                const std::atomic<bool> *cancel = nullptr);

} // namespace GrainRender
