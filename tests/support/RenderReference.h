#pragma once

// Plain versions of the renderer for the tests to compare with: every pixel read and written on
// its own through QImage::pixel and setPixel, the strip loaded as an image, the working bitmap
// copied onto the picture after every fill. Slow and obvious.

#include "core/ColorValue.h"
#include "render/DesignComposer.h"
#include "render/GrainRandom.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <random>

struct ReferencePlacement
{
    int x;
    int y;
    int sprite;
    int shade; // 0 lighter, 1 base, 2 darker
};

// The documented placement: one number of the generator, accepted by Lemire's rule, scaled to
// a uniform number below width x height x sprites x 3 whose digits, most significant first,
// are X, Y, sprite and shade; four separate such draws when the product needs more than 32 bits.
ReferencePlacement PlaceReferenceGrain(std::mt19937 &random, int width, int height, int spriteChoices);

void ReferenceScatter(QImage &target, int percent, const QString &patternFile, ColorValue color,
                      std::mt19937 &random);
// The same with the program's generator and the three shades given (lighter, base, darker).
void ReferenceScatter(QImage &target, int percent, const QString &patternFile, const QRgb (&colors)[3],
                      GrainRandom &random);

void ReferenceCompose(QImage &picture, ColorValue baseColor, const QList<Fill> &fills,
                      const QString &dataPath, std::mt19937 &random);
// The same with a generator of its own for every row, row r's seeded with seeds[r]: give a seed
// for every row (the renderer seeds a row without one from the clock).
void ReferenceCompose(QImage &picture, ColorValue baseColor, const QList<Fill> &fills,
                      const QString &dataPath, const QList<std::uint64_t> &seeds);

// Pixel layouts of Windows bitmap files that Qt's writer does not make.
enum class BitmapLayout
{
    Rgb555, // 16 bits, no masks
    Rgb565, // 16 bits, channel masks
    Rgb24,
    Rgb32,    // 32 bits, no masks
    Masked32, // 32 bits, 8-bit channel masks
};

// `image` as a Windows bitmap file, bottom-up; `storedHeight` overrides the height written
// into the header.
QByteArray BitmapFileBytes(const QImage &image, BitmapLayout layout, int storedHeight = -1);

// "same" or where and how two images first differ, for failure messages.
QString CompareImages(const QImage &actual, const QImage &expected);
