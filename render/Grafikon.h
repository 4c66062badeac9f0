#pragma once

#include "core/ColorValue.h"
#include "render/GrainRandom.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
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
// Percent 0 or below, or a missing file (or no regular file), paints nothing. A file that
// exists but is no readable bitmap, or a strip of height 0, throws KalvenorError with nothing
// painted. The strip's file is read on every call; its decoded form is reused only while the
// file's bytes are the same. An RGB32 or ARGB32 target is written directly; other formats
// pixel by pixel; an indexed target is first converted to RGB32 (ARGB32 with transparency).
// A new generator (ClockSeededRandom) is seeded from a high-resolution clock on every call.
void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color);
// The same with the caller's generator. Each grain takes one number n of it, redrawn while
// (n * C) mod 2^32 < 2^32 mod C, where C = width * height * usable sprites * 3 (sprites 0 to
// N - 2, at least sprite 0); (n * C) div 2^32 is then uniform below C, and its digits, most
// significant first, are X, Y, the sprite and the shade (lighter, base, darker). When C needs
// more than 32 bits, X, Y, sprite and shade are drawn one after another the same way.
void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color,
                   std::mt19937 &random);
void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color,
                   GrainRandom &random);

// ScatterGrains onto a picture of `background`, as if the grains went onto a white working
// bitmap that is then copied over the picture with white letting the background through: a
// shade that comes out exactly white paints `background`. Same draws, same grains.
void ScatterGrainsOnBackground(QImage &target, int percent, const QString &patternFile, ColorValue color,
                               ColorValue background, std::mt19937 &random);

// A generator seeded from the high-resolution clock, a new seed on every call.
GrainRandom ClockSeededRandom();
// A seed from the same clock, a new one on every call.
std::uint64_t ClockSeed();
