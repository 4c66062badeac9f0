#include "render/BmpHeader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace GrainRender {

QRgb LoadedWhite(const QByteArray &header)
{
    constexpr QRgb White = 0x00FFFFFFu;
    if (header.size() < 54 || header[0] != 'B' || header[1] != 'M')
        return White;
    const auto word = [&](int at) { return quint32(uchar(header[at])) | quint32(uchar(header[at + 1])) << 8; };
    const auto dword = [&](int at) { return word(at) | word(at + 2) << 16; };
    const quint32 dataOffset = dword(10);
    const quint32 infoSize = dword(14);
    const quint32 bitCount = word(28);
    const quint32 compression = dword(30);
    constexpr quint32 Rgb = 0;
    constexpr quint32 BitFields = 3;
    constexpr quint32 AlphaBitFields = 6;
    quint32 allBits = 0;
    if (bitCount == 16 && compression == Rgb) {
        allBits = 0x7FFF; // five bits each
    } else if ((bitCount == 16 || bitCount == 32) && (compression == BitFields || compression == AlphaBitFields)) {
        if (header.size() < 66)
            return White;
        allBits = dword(54) | dword(58) | dword(62);
        // The alpha mask too, where there is one, so that the probe is opaque.
        if (header.size() >= 70 && (infoSize >= 56 || compression == AlphaBitFields))
            allBits |= dword(66);
    } else {
        return White;
    }
    // The probe keeps the headers and the channel masks, nothing of what may lie between them
    // and the pixels.
    if (infoSize < 40 || infoSize > 124) // the info headers Windows defines
        return White;
    const quint32 masks = infoSize == 40 && compression != Rgb ? (compression == AlphaBitFields ? 16 : 12) : 0;
    const quint32 probeHeader = 14 + infoSize + masks;
    if (probeHeader > dataOffset || probeHeader > quint32(header.size()))
        return White;
    if (bitCount == 16)
        allBits &= 0xFFFFu;

    QByteArray probe = header.left(qsizetype(probeHeader));
    const auto put = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            probe[at + i] = char((value >> (8 * i)) & 0xFFu);
    };
    put(2, probeHeader + 4); // file size
    put(10, probeHeader);    // where the pixels start
    put(18, 1);              // width
    put(22, 1);              // height
    put(34, 4);              // image size
    put(46, 0);              // no colour table
    for (int i = 0; i < 4; ++i)
        probe.append(char((allBits >> (8 * i)) & 0xFFu));
    QBuffer buffer(&probe);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArrayLiteral("bmp"));
    QImage pixel;
    if (!reader.read(&pixel) || pixel.isNull())
        return White;
    return pixel.pixel(0, 0) & 0x00FFFFFFu;
}

} // namespace GrainRender
