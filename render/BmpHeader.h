#pragma once

// Inside the renderer: what the header of a Windows bitmap tells before Qt decodes it.

#include <QByteArray>
#include <QRgb>

namespace GrainRender {

// The bitmap's header: enough for LoadedWhite.
constexpr qint64 HeaderBytes = 256;

// What the loader makes of the file's own white. A bitmap of 16 bits per pixel, or one with
// channel masks, holds fewer than 8 bits per channel, and Qt 6.4 widens 5-bit white to 248,
// not 255: its background would all turn into grain. The white of such a file is found by
// decoding one white pixel of exactly its format; everything else keeps 255, 255, 255.
QRgb LoadedWhite(const QByteArray &header);

} // namespace GrainRender
