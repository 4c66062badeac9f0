#pragma once

#include "core/Fill.h"
#include "core/Pantone.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The table of fills that the report shows as a picture: a grey header band, then one framed
// row of 25 pixels per fill with its colour swatch, name, PANTONE name, coverage and grain. A
// hidden fill keeps its row, marked and in grey.

// 3.8 x 4.3 inches at `pixelsPerInch`, each side rounded to the nearest whole pixel, a half to
// the even neighbour: 365 x 413 at 96.
QSize FillTableSize(int pixelsPerInch);

// The picture, 24 bits per pixel, with the colours and names of `pantone`. Rows below the
// picture's height are cut off. A fill with fewer than three sub-items or whose PANTONE index is
// no whole number throws KalvenorError.
QImage DrawFillTable(const QList<Fill> &rows, int pixelsPerInch,
                     const TPantoneList *pantone = PantoneList.get());

// How many rows the picture shows whole.
int FillTableWholeRows(int pixelsPerInch);

// The rows the picture does not show whole, in pictures of the same size and layout (header
// band, then the rows), as many as they need; none when every row fits.
QList<QImage> DrawFillTableContinuation(const QList<Fill> &rows, int pixelsPerInch,
                                        const TPantoneList *pantone = PantoneList.get());

// The screen's logical pixels per inch, as the picture is sized by them.
int ScreenPixelsPerInch();
