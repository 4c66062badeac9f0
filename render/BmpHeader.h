#pragma once

// Inside the renderer: what the header of a Windows bitmap tells before Qt decodes it.

#include "render/GrainMask.h"

#include <QByteArray>
#include <QRgb>
#include <QString>

class QFileDevice;

namespace GrainRender {

// The bitmap's headers, masks and colour table: what the checks read of a file too large
// to be read whole.
constexpr qint64 HeaderBytes = 256;

// Checks a strip file before it is decoded and gives the white its pixels are decoded to.
// A bitmap of 16 bits per pixel, or one with channel masks, holds fewer than 8 bits per
// channel, and Qt 6.4 widens 5-bit white to 248, not 255: its background would all turn into
// grain. The white of such a file is found by decoding one pixel with every channel bit set
// under the file's own headers and masks, in whichever header form the reader takes; every
// other file keeps 255, 255, 255.
// Qt's reader leaves the pixels it finds no bytes for uninitialised, so a file that ends
// before the pixels its header promises (rows padded to 4 bytes, after the headers, masks,
// colour table and the pixel offset, the way the reader seeks), or a run-length stream that
// stops before every pixel has its colour, would paint whatever the memory held. Such a file
// is refused with the error for an incomplete strip; a header the reader would not take
// with the error for a file that is no valid bitmap.
// `bytes` is the whole file.
QRgb CheckedStripWhite(const QByteArray &bytes, const QString &file);
// The same for an open file, read from its start; the position is left where it was.
QRgb CheckedStripWhite(QFileDevice &device, const QString &file);

// The largest strip that is drawn: many times the shipped ones (up to 280 x 28 pixels), and
// more than a 400 x 400 picture can use. A larger one is refused before it is decoded.
constexpr qint64 MaxStripWidth = 16384;
constexpr qint64 MaxStripHeight = 256;
constexpr qint64 MaxStripPixels = 1024 * 1024;
// The most bytes a strip file's headers and pixels may span.
constexpr qint64 MaxStripFileBytes = 32 * 1024 * 1024;

// What of a strip file the drawing reads: its headers and colour table, bytes 0 .. headerEnd - 1,
// and its pixels, bytes pixelStart .. end - 1 (anything between them is skipped by the reader,
// anything after them is never looked at).
struct StripExtent
{
    qint64 headerEnd = 0;
    qint64 pixelStart = 0;
    qint64 end = 0;
};

// The lead of a strip file that CheckedStripExtent needs: its first min(size, StripLeadBytes) bytes.
qint64 StripLeadBytes();

// The extent of a strip file of `fileSize` bytes from its lead, checked: throws the error for
// a file that is no valid bitmap, for one that ends before its pixels, and for a strip larger
// than the bounds above.
StripExtent CheckedStripExtent(const QByteArray &lead, qint64 fileSize, const QString &file);

// Errors for strip files that cannot be used, beside ThrowUnreadableStrip (texts in GrainMask.cpp).
[[noreturn]] void ThrowIncompleteStrip(const QString &file);
[[noreturn]] void ThrowOversizedStrip(const QString &file, qint64 width, qint64 height);
[[noreturn]] void ThrowOversizedStripFile(const QString &file);
// A file that cannot be opened or read, with the system's reason.
[[noreturn]] void ThrowUnreadableStrip(const QString &file, const QFileDevice &device);
// The same with the system's reason as text.
[[noreturn]] void ThrowUnreadableStrip(const QString &file, const QString &reason);

} // namespace GrainRender
