#include "render/BmpHeader.h"

#include <QBuffer>
#include <QFileDevice>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <limits>

namespace GrainRender {

namespace {

constexpr QRgb White = 0x00FFFFFFu;
constexpr qint64 FileHeaderSize = 14;
constexpr quint32 CoreHeaderSize = 12;
constexpr quint32 InfoHeaderSize = 40;
constexpr quint32 V4HeaderSize = 108;
// Headers, masks and the largest colour table the reader takes.
constexpr qint64 MaxLeadBytes = FileHeaderSize + 124 + 12 + 256 * 4;

enum Compression : quint32
{
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3
};

// The headers of a bitmap file the way Qt's BMP reader takes them.
struct Layout
{
    quint32 infoSize = 0;
    // The 12-byte core header and every size the reader does not know are read alike:
    // 16-bit width and height, no compression.
    bool coreForm = false;
    qint64 width = 0;
    qint64 rows = 0; // the height, whichever way the rows run
    quint32 bitCount = 0;
    quint32 compression = Rgb;
    qint64 masksEnd = 0;   // where the headers and the channel masks end
    qint64 pixelStart = 0; // where the reader starts on the pixels
};

enum class Verdict
{
    Valid,
    NoBitmap,
    Incomplete
};

quint32 Word(const QByteArray &bytes, qint64 at)
{
    return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8;
}

quint32 Dword(const QByteArray &bytes, qint64 at)
{
    return Word(bytes, at) | Word(bytes, at + 2) << 16;
}

void PutWord(QByteArray &bytes, qint64 at, quint32 value)
{
    bytes[at] = char(value & 0xFFu);
    bytes[at + 1] = char((value >> 8) & 0xFFu);
}

void PutDword(QByteArray &bytes, qint64 at, quint32 value)
{
    PutWord(bytes, at, value & 0xFFFFu);
    PutWord(bytes, at + 2, value >> 16);
}

bool KnownInfoSize(quint32 size)
{
    return size == InfoHeaderSize || size == 64 || size == V4HeaderSize || size == 124;
}

// `bytes` is the start of a file of `fileSize` bytes, at least its headers and colour table.
Verdict ReadLayout(const QByteArray &bytes, qint64 fileSize, Layout *layout)
{
    if (bytes.size() < FileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return Verdict::NoBitmap;
    Layout l;
    l.infoSize = Dword(bytes, 14);
    l.coreForm = !KnownInfoSize(l.infoSize);
    const qint64 headerRead = l.coreForm                   ? FileHeaderSize + CoreHeaderSize
                              : l.infoSize >= V4HeaderSize ? FileHeaderSize + l.infoSize
                                                           : FileHeaderSize + InfoHeaderSize;
    if (bytes.size() < headerRead)
        return Verdict::NoBitmap;
    quint32 planes = 0;
    quint32 colorsUsed = 0;
    if (l.coreForm) {
        // The core header's sizes are unsigned words: its rows always run bottom-up.
        l.width = Word(bytes, 18);
        l.rows = Word(bytes, 20);
        planes = Word(bytes, 22);
        l.bitCount = Word(bytes, 24);
    } else {
        l.width = qint32(Dword(bytes, 18));
        l.rows = qint32(Dword(bytes, 22));
        planes = Word(bytes, 26);
        l.bitCount = Word(bytes, 28);
        l.compression = Dword(bytes, 30);
        colorsUsed = Dword(bytes, 46);
    }
    const quint32 bits = l.bitCount;
    const bool masked = l.compression == BitFields && (bits == 16 || bits == 32);
    const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!known || planes != 1
        || !(l.compression == Rgb || (bits == 4 && l.compression == Rle4)
             || (bits == 8 && l.compression == Rle8) || masked))
        return Verdict::NoBitmap;
    if (l.rows == std::numeric_limits<qint32>::min() || l.width <= 0 || l.rows == 0)
        return Verdict::NoBitmap;
    l.rows = l.rows < 0 ? -l.rows : l.rows;

    // The reader goes to the end of the info header, takes the masks after it where the
    // header holds none, then the colour table, and skips ahead to the pixel offset only
    // when that lies further on; an offset inside the headers is ignored.
    qint64 at = FileHeaderSize + l.infoSize;
    if (masked && l.infoSize < V4HeaderSize)
        at += 12;
    l.masksEnd = at;
    if (bits <= 8) {
        const qint64 colors = colorsUsed != 0 ? colorsUsed : (qint64(1) << bits);
        if (colors > 256)
            return Verdict::NoBitmap;
        at += colors * (l.infoSize == CoreHeaderSize ? 3 : 4);
    }
    if (at > fileSize)
        return Verdict::Incomplete;
    // Unsigned, as the format defines it: an offset of 2^31 or more lies past the end of any
    // strip, not before its headers.
    const qint64 offset = Dword(bytes, 10);
    l.pixelStart = offset > at ? offset : at;
    *layout = l;
    return Verdict::Valid;
}

// A run-length stream gives every pixel its colour when it covers each row exactly, row
// after row, without jumps, before it ends. The reader leaves what such a stream skips
// uninitialised.
bool RunLengthComplete(const QByteArray &bytes, const Layout &l)
{
    const bool nibbles = l.compression == Rle4;
    qint64 at = l.pixelStart;
    const qint64 end = bytes.size();
    qint64 x = 0;
    qint64 y = 0;
    while (y < l.rows) {
        if (at + 2 > end)
            return false;
        const qint64 count = uchar(bytes[at]);
        const qint64 code = uchar(bytes[at + 1]);
        at += 2;
        if (count != 0) { // `count` pixels of the colours in `code`
            x += count;
            if (x > l.width)
                return false;
        } else if (code == 0) { // end of the row
            if (x != l.width)
                return false;
            x = 0;
            ++y;
        } else if (code == 1) { // end of the picture
            return y == l.rows - 1 && x == l.width;
        } else if (code == 2) { // a jump over pixels
            return false;
        } else { // `code` pixels given one by one, padded to whole words
            const qint64 dataBytes = nibbles ? (code + 1) / 2 : code;
            at += (dataBytes + 1) / 2 * 2;
            x += code;
            if (at > end || x > l.width)
                return false;
        }
    }
    return true;
}

bool PixelsComplete(const QByteArray &bytes, qint64 fileSize, const Layout &l)
{
    if (l.compression == Rle8 || l.compression == Rle4)
        return bytes.size() == fileSize && RunLengthComplete(bytes, l);
    // Below 2^35 bytes a row, rows below 2^31: their product could overflow, the quotient cannot.
    const qint64 rowBytes = (l.width * l.bitCount + 31) / 32 * 4;
    return l.pixelStart <= fileSize && l.rows <= (fileSize - l.pixelStart) / rowBytes;
}

// One pixel of `value` read under the file's own headers and masks: a 1 x 1 bitmap made of
// them, the pixel right after.
bool DecodedPixel(const QByteArray &bytes, const Layout &l, quint32 value, QRgb *decoded)
{
    QByteArray probe;
    if (l.coreForm) {
        // Every size the reader does not know means the same 5-5-5 pixels as the core header.
        probe = bytes.left(FileHeaderSize + CoreHeaderSize);
        PutDword(probe, 14, CoreHeaderSize);
        PutWord(probe, 18, 1);
        PutWord(probe, 20, 1);
    } else {
        if (bytes.size() < l.masksEnd)
            return false;
        probe = bytes.left(l.masksEnd);
        PutDword(probe, 18, 1);
        PutDword(probe, 22, 1);
        PutDword(probe, 34, 4);
        PutDword(probe, 46, 0);
    }
    PutDword(probe, 2, quint32(probe.size() + 4));
    PutDword(probe, 10, quint32(probe.size()));
    for (int i = 0; i < 4; ++i)
        probe.append(char((value >> (8 * i)) & 0xFFu));

    QBuffer buffer(&probe);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArrayLiteral("bmp"));
    reader.setAutoDetectImageFormat(false); // Qt's own BMP reader, no plugin asked
    QImage pixel;
    if (!reader.read(&pixel) || pixel.size() != QSize(1, 1))
        return false;
    *decoded = pixel.pixel(0, 0) & White;
    return true;
}

// The file's white as the reader decodes it: a pixel with every bit set. False when the
// reader makes white and black the same colour (channels wider than 8 bits come out black),
// so that no grain could be told from its background.
bool DecodedWhite(const QByteArray &bytes, const Layout &l, QRgb *white)
{
    *white = White;
    const bool fewerBits = l.bitCount == 16 || (l.bitCount == 32 && l.compression == BitFields);
    if (!fewerBits)
        return true;
    QRgb black = 0;
    return DecodedPixel(bytes, l, 0xFFFFFFFFu, white) && DecodedPixel(bytes, l, 0, &black) && *white != black;
}

// The strip's layout, or the error that says why it has none.
Layout ValidLayout(const QByteArray &bytes, qint64 fileSize, const QString &file)
{
    Layout layout;
    switch (ReadLayout(bytes, fileSize, &layout)) {
    case Verdict::NoBitmap:
        ThrowUnreadableStrip(file);
    case Verdict::Incomplete:
        ThrowIncompleteStrip(file);
    case Verdict::Valid:
        break;
    }
    return layout;
}

QRgb CheckStrip(const QByteArray &bytes, qint64 fileSize, const QString &file, QFileDevice *device)
{
    const Layout layout = ValidLayout(bytes, fileSize, file);
    const bool runLength = layout.compression == Rle8 || layout.compression == Rle4;
    const bool complete = device && runLength && bytes.size() < fileSize
                              ? PixelsComplete(device->peek(fileSize), fileSize, layout)
                              : PixelsComplete(bytes, fileSize, layout);
    if (!complete)
        ThrowIncompleteStrip(file);
    QRgb white = White;
    if (!DecodedWhite(bytes, layout, &white))
        ThrowUnreadableStrip(file);
    return white;
}

} // namespace

qint64 StripLeadBytes()
{
    return MaxLeadBytes;
}

StripExtent CheckedStripExtent(const QByteArray &lead, qint64 fileSize, const QString &file)
{
    const Layout layout = ValidLayout(lead, fileSize, file);
    // A file that ends before its pixels is incomplete whatever its size; the quotient cannot
    // overflow where the product could.
    const bool runLength = layout.compression == Rle8 || layout.compression == Rle4;
    const qint64 rowBytes = (layout.width * layout.bitCount + 31) / 32 * 4;
    if (!runLength
        && (layout.pixelStart > fileSize || layout.rows > (fileSize - layout.pixelStart) / rowBytes))
        ThrowIncompleteStrip(file);
    if (layout.width > MaxStripWidth || layout.rows > MaxStripHeight
        || layout.width * layout.rows > MaxStripPixels)
        ThrowOversizedStrip(file, layout.width, layout.rows);
    StripExtent extent;
    extent.pixelStart = layout.pixelStart;
    extent.headerEnd = std::min(qint64(lead.size()), layout.pixelStart);
    if (runLength) {
        // A run-length stream takes at most two bytes a pixel and the end of every row.
        const qint64 longest = layout.rows * (2 * layout.width + 2) + 2;
        extent.end = std::min(fileSize, layout.pixelStart + longest);
    } else {
        extent.end = layout.pixelStart + layout.rows * rowBytes;
    }
    if (extent.end > MaxStripFileBytes)
        ThrowOversizedStripFile(file);
    return extent;
}

QRgb CheckedStripWhite(const QByteArray &bytes, const QString &file)
{
    return CheckStrip(bytes, bytes.size(), file, nullptr);
}

QRgb CheckedStripWhite(QFileDevice &device, const QString &file)
{
    const qint64 size = device.size();
    const QByteArray lead = device.peek(std::min(size, MaxLeadBytes));
    if (lead.size() < std::min(size, MaxLeadBytes) && device.error() != QFileDevice::NoError)
        ThrowUnreadableStrip(file, device);
    return CheckStrip(lead, size, file, &device);
}

} // namespace GrainRender
