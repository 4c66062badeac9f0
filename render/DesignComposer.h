#pragma once

#include "core/ColorValue.h"
#include "core/Fill.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>

// Repaints `picture` (already of its final size) from the base colour and the shown fills, in
// order, a later fill's grains over an earlier one's. Hidden fills, fills whose pattern file
// is missing and fills without the values the drawing needs (PANTONE index, coverage and
// grain name; FillValues::HasPatternValues) or whose grain name is no plain file name are left out; a
// coverage above 100 counts as 100, as the fill dialog holds it. A pattern file that exists but cannot be
// read throws KalvenorError; the picture then shows the fills before it. An indexed picture becomes RGB32.
// The clock-seeded form seeds anew for every fill. A design whose fills together ask for more stamping than
// MaxDesignStampWork (see the README) is drawn with every fill's grains thinned in one proportion.
void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath);

// What stamping `count` grains of sprites of `spriteSize` pixels costs, in units of one
// 16-pixel piece of a sprite row (a few nanoseconds): each grain counts as its pieces and four
// more for being placed.
std::uint64_t StampWork(int spriteSize, int count);

// The most stamping one picture does, about 30 ms on a current processor: as much as one fill
// at 100 % of a strip of a single 1 x 1 sprite (1.6 million grains), a hundred fills at 100 %
// of the finest sample grain, or 350 of the heavy ten-sprite strips of 10 pixels.
constexpr std::uint64_t MaxDesignStampWork = 8'000'000;
void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   std::mt19937 &random);

// The seeds of the fills' arrangements, one a fill, in the order of the fills.
using FillSeeds = QList<std::uint64_t>;

// A fresh seed for a fill's arrangement (from the high-resolution clock; two calls never give
// the same seed).
std::uint64_t NewFillSeed();

// The picture with each fill's grains placed by a generator of its own: seeds[i] is the seed of
// fills[i] (hidden and undrawable rows have their place in the list too, so that hiding a row
// changes no other row's arrangement). A fill's arrangement depends only on its seed, its strip,
// its coverage and the picture's size: the same seeds give the same pixels on every processor
// and every stamping path, and a row moved in the list keeps its arrangement when its seed moves
// with it. A fill beyond the end of `seeds` is seeded from the clock.
void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   const FillSeeds &seeds);
