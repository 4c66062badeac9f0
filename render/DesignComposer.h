#pragma once

#include "core/ColorValue.h"
#include "core/Fill.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <random>

// Repaints `picture` (already of its final size) from the base colour and the shown fills, in
// order, a later fill's grains over an earlier one's. Hidden fills, fills whose pattern file
// is missing and fills without the values the drawing needs (PANTONE index, coverage and
// grain name; FillValues::HasPatternValues) or whose grain name is no plain file name are left
// out; a coverage above 100
// counts as 100, as the fill dialog holds it. A pattern file that exists but cannot be read
// throws KalvenorError; the picture then shows the fills before it. An indexed picture becomes
// RGB32. Every fill is drawn with all the grains its coverage gives. The clock-seeded form
// seeds anew for every fill; the form with a generator draws all fills' grains from it in turn.
void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath);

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

// The same, stopped early once `cancel` is set (by another thread): false, with the picture
// incomplete, when it was.
bool ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   const FillSeeds &seeds, const std::atomic<bool> &cancel);

// The same with the fills' colours looked up before (colors[i] for fills[i], in place of the
// colour list's entry of its PANTONE index), for drawing on another thread.
bool ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   const FillSeeds &seeds, const QList<ColorValue> &colors, const std::atomic<bool> &cancel);
