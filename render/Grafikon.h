#pragma once

#include "core/ColorValue.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <random>

// Colour model of the Windows colour dialog (hue, luminance, saturation on 0..240) and the
// scatter of grain shapes that imitates a crushed fill.

void ColorRGBToHLS(ColorValue rgb, int &hue, int &luminance, int &saturation);
// Luminance above 240 is accepted; components above 255 are clamped.
ColorValue ColorHLSToRGB(int hue, int luminance, int saturation);

// Six upper-case hex digits of bits 16-23, 8-15 and 0-7: BBGGRR for a colour value.
QString ColorToHex(ColorValue color);

struct GrainShades
{
    ColorValue lighter;
    ColorValue base;
    ColorValue darker;
};
// The colour with its luminance raised and lowered by one eighth.
GrainShades GrainShadesOf(ColorValue color);

// How many grains a strip of `stripSize` stamps on a target of `targetSize` at `percent`.
int GrainCount(QSize targetSize, QSize stripSize, int percent);

// Stamps grains of the pattern strip `patternFile` onto `target` in three shades of `color`.
// Percent 0 or below, or a missing file, paints nothing. A file that exists but is no readable
// bitmap, or a strip of height 0, throws KalvenorError with nothing painted.
// The generator is seeded from a high-resolution clock on every call.
void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color);
// The same with the caller's generator.
void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color,
                   std::mt19937 &random);
