#include "render/Grafikon.h"

#include "util/KalvenorError.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

// Grains are stamped with AVX-512 masked stores where the processor has them (picked at run
// time); everywhere else with a portable select the compiler vectorises.
#if !defined(KALVENOR_PORTABLE_STAMP) && (defined(__GNUC__) || defined(__clang__)) \
    && defined(__x86_64__)
#define KALVENOR_STAMP_AVX512 1
#include <immintrin.h>
#endif

namespace {

constexpr int HlsMax = 240;

// Rounds to the nearest integer, a half to the even neighbour (the default rounding mode),
// and keeps the result a colour component: above 255 is 255 (the lighter shade of a light
// colour); below 0 cannot come from valid input but must not turn into garbage either.
quint8 RoundToComponent(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded > 0.0))
        return 0;
    if (rounded > 255.0)
        return 255;
    return quint8(rounded);
}

// The HLS to RGB conversion works on 240 times the model's two magic values, m1 and m2, which
// are then whole numbers: every quantity below is a whole number divided once, so a result
// that is exactly a half stays exactly a half and rounds to the even neighbour, and no other
// result can be mistaken for a half. Computing with m1 and m2 themselves (thirds and such)
// lands a true half a hair off it for some seven thousand colours' shades.

// round(m1 + ((m2 - m1) * h + 20) / 40) for the rising and falling flanks, with m = scaled / 240.
double FlankValue(double m1Scaled, double m2Scaled, double h)
{
    return std::nearbyint((40.0 * m1Scaled + (m2Scaled - m1Scaled) * h + 4800.0) / 9600.0);
}

// One component's value from its hue position between the two magic values.
double HueToComponent(double m1Scaled, double m2Scaled, qint64 hue)
{
    // Into 0 ... 240 the way one added or taken-off turn would do it, for any distance:
    // 240 stays 240, 480 becomes 240, -240 becomes 0.
    if (hue > HlsMax)
        hue = (hue - 1) % HlsMax + 1;
    else if (hue < 0) {
        hue %= HlsMax;
        if (hue < 0)
            hue += HlsMax;
    }
    if (hue < 40)
        return FlankValue(m1Scaled, m2Scaled, double(hue));
    if (hue < 120)
        return std::nearbyint(m2Scaled / HlsMax);
    if (hue < 160)
        return FlankValue(m1Scaled, m2Scaled, double(160 - hue));
    return std::nearbyint(m1Scaled / HlsMax);
}

// ---------------------------------------------------------------------------------------
// Pattern strips

// What a pattern strip tells the renderer: its size for the grain count and, for every
// sprite, which of its pixels are grain, in two forms made once per strip. Stamping tests no
// pixel: a grain row is written by a masked store or by a select per pixel, with no branch on
// the shape (short runs of varying length cost more in mispredicted branches than in writes).
struct GrainMask
{
    int stripWidth = 0;
    int stripHeight = 0;
    int size = 0;    // H: sprites are size x size
    int sprites = 0; // N = stripWidth div size
    int chunks = 0;  // 16-pixel pieces of a sprite row
    // Sprite k, row j, column i: words[(k * size + j) * size + i], all ones for grain, 0 else.
    std::vector<quint32> words;
    // Sprite k, row j, columns 16q .. 16q + 15: bits[(k * size + j) * chunks + q], bit per column.
    std::vector<quint16> bits;

    const quint32 *spriteWords(int k) const
    {
        return words.data() + std::size_t(k) * std::size_t(size) * std::size_t(size);
    }
    const quint16 *spriteBits(int k) const
    {
        return bits.data() + std::size_t(k) * std::size_t(size) * std::size_t(chunks);
    }
    std::size_t memory() const { return words.size() * sizeof(quint32) + bits.size() * sizeof(quint16); }
};

[[noreturn]] void ThrowUnreadableStrip(const QString &file)
{
    throw KalvenorError(QStringLiteral("Vzor zrna „%1“ nelze načíst: soubor není platná bitmapa.")
                            .arg(QDir::toNativeSeparators(file)));
}

std::shared_ptr<const GrainMask> BuildMask(const QImage &loaded, QRgb white, const QString &file)
{
    if (loaded.height() <= 0)
        throw KalvenorError(QStringLiteral("Vzor zrna „%1“ má nulovou výšku.")
                                .arg(QDir::toNativeSeparators(file)));

    // ARGB32 keeps the red, green and blue of every format the loader gives exactly; the
    // alpha of a 32-bit bitmap plays no part in telling background from grain.
    const QImage strip = loaded.convertToFormat(QImage::Format_ARGB32);
    if (strip.isNull())
        ThrowUnreadableStrip(file);
    auto mask = std::make_shared<GrainMask>();
    mask->stripWidth = strip.width();
    mask->stripHeight = strip.height();
    mask->size = strip.height();
    mask->sprites = strip.width() / strip.height();
    const int size = mask->size;
    mask->chunks = (size + 15) / 16;
    mask->words.resize(std::size_t(mask->sprites) * std::size_t(size) * std::size_t(size));
    mask->bits.resize(std::size_t(mask->sprites) * std::size_t(size) * std::size_t(mask->chunks));
    quint32 *word = mask->words.data();
    quint16 *bits = mask->bits.data();
    for (int k = 0; k < mask->sprites; ++k) {
        for (int j = 0; j < size; ++j, bits += mask->chunks) {
            const QRgb *from = reinterpret_cast<const QRgb *>(strip.constScanLine(j)) + qsizetype(k) * size;
            for (int i = 0; i < size; ++i) {
                // Only exact white is background; 254,255,255 is grain like any other colour.
                const bool grain = (from[i] & 0x00FFFFFFu) != white;
                *word++ = grain ? 0xFFFFFFFFu : 0u;
                if (grain)
                    bits[i / 16] = quint16(bits[i / 16] | (1u << (i % 16)));
            }
        }
    }
    return mask;
}

QImage DecodeStrip(QIODevice &device, const QString &file)
{
    // The pattern folder holds Windows bitmaps; naming the format spares the content sniffing
    // of every other image plugin. Any bit depth the BMP reader supports is accepted.
    QImageReader reader(&device, QByteArrayLiteral("bmp"));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        ThrowUnreadableStrip(file);
    return image;
}

// What the loader makes of the file's own white. A bitmap of 16 bits per pixel, or one with
// channel masks, holds fewer than 8 bits per channel, and Qt 6.4 widens 5-bit white to 248,
// not 255: its background would all turn into grain. The white of such a file is found by
// decoding one white pixel of exactly its format; everything else keeps 255, 255, 255.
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

// The bitmap's header: enough for LoadedWhite.
constexpr qint64 HeaderBytes = 256;

// The fill dialog and the sample picture read the same few strips over and over, and
// decoding a strip and making its mask costs more than reading its bytes. The file is still
// read on every call; its mask is reused only when the bytes are exactly the bytes it was
// made from, so any change to the file, whatever its size or time stamp, is seen.
class StripCache
{
public:
    // Real strips are a few kilobytes; a bigger one is decoded on every call.
    static constexpr qint64 MaxEntryBytes = 1024 * 1024;

    std::shared_ptr<const GrainMask> find(const QString &file, const QByteArray &bytes)
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->file == file && it->bytes == bytes) {
                std::rotate(m_entries.begin(), it, it + 1); // most recent first
                return m_entries.front().mask;
            }
        }
        return nullptr;
    }

    void store(const QString &file, const QByteArray &bytes, std::shared_ptr<const GrainMask> mask)
    {
        const std::size_t cost = std::size_t(bytes.size()) + mask->memory();
        if (cost > std::size_t(MaxEntryBytes))
            return;
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [&](const Entry &e) { return e.file == file; });
        m_entries.insert(m_entries.begin(), Entry{file, bytes, std::move(mask), cost});
        std::size_t total = 0;
        for (const Entry &e : m_entries)
            total += e.cost;
        while (m_entries.size() > MaxEntries || total > MaxTotalBytes) {
            total -= m_entries.back().cost;
            m_entries.pop_back();
        }
    }

private:
    struct Entry
    {
        QString file;
        QByteArray bytes;
        std::shared_ptr<const GrainMask> mask;
        std::size_t cost;
    };
    // More than a design has distinct grain sizes in practice.
    static constexpr std::size_t MaxEntries = 32;
    static constexpr std::size_t MaxTotalBytes = 8 * 1024 * 1024;
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

StripCache &TheStripCache()
{
    static StripCache cache;
    return cache;
}

std::shared_ptr<const GrainMask> LoadMask(const QString &file)
{
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        ThrowUnreadableStrip(file);
    if (device.size() > StripCache::MaxEntryBytes) {
        const QRgb white = LoadedWhite(device.peek(HeaderBytes));
        return BuildMask(DecodeStrip(device, file), white, file);
    }
    const QByteArray bytes = device.readAll();
    device.close();
    if (auto cached = TheStripCache().find(file, bytes))
        return cached;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto mask = BuildMask(DecodeStrip(buffer, file), LoadedWhite(bytes.left(HeaderBytes)), file);
    TheStripCache().store(file, bytes, mask);
    return mask;
}

// ---------------------------------------------------------------------------------------
// Painting

bool IsDirect32Bit(QImage::Format format)
{
    // Formats whose pixel is a QRgb word; an opaque colour has the same word in all three.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

bool IsIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB
           || format == QImage::Format_Indexed8;
}

// Stamps `rows` rows of `columns` pixels of one sprite: a grain pixel takes the colour, a
// background pixel keeps its own. Clipping to the target's edges is done once per grain by
// the caller; for an unclipped grain the counts are the same every time, so the loops cost
// no mispredicted branch, and the select vectorises.
void StampPortable(QRgb *__restrict to, qsizetype strideWords, const quint32 *__restrict mask,
                   int size, int rows, int columns, QRgb color)
{
    for (int j = 0; j < rows; ++j, to += strideWords, mask += size)
        for (int i = 0; i < columns; ++i)
            to[i] = (to[i] & ~mask[i]) | (color & mask[i]);
}

#ifdef KALVENOR_STAMP_AVX512
// The same with one masked store per 16 pixels of a row: columns past `columns` are masked
// off, so nothing right of the target's edge is touched.
__attribute__((target("avx512f"))) void StampAvx512(QRgb *to, qsizetype strideWords,
                                                    const quint16 *bits, int chunks, int rows,
                                                    int columns, QRgb color)
{
    const __m512i value = _mm512_set1_epi32(int(color));
    for (int j = 0; j < rows; ++j, to += strideWords, bits += chunks) {
        int left = columns;
        for (int q = 0; left > 0; ++q, left -= 16) {
            const unsigned clip = left >= 16 ? 0xFFFFu : (1u << left) - 1u;
            _mm512_mask_storeu_epi32(to + 16 * q, __mmask16(bits[q] & clip), value);
        }
    }
}

bool HasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}
#endif

// One number of the generator, 0 .. 2^32 - 1, accepted for Lemire's bounded draw over
// `range`: the high half of number x range is then exactly uniform over 0 .. range - 1.
// `threshold` is 2^32 mod range; a number is redrawn only when the low half falls below it.
std::uint32_t AcceptedNumber(std::mt19937 &random, std::uint32_t range, std::uint32_t threshold)
{
    for (;;) {
        const auto number = std::uint32_t(random());
        if (std::uint32_t(std::uint64_t(number) * range) >= threshold)
            return number;
    }
}

std::uint32_t Threshold(std::uint32_t range)
{
    return (0u - range) % range;
}

struct PlacedGrain
{
    int x;
    int y;
    int sprite;
    QRgb color;
};

// Places grains uniformly: X over the width, Y over the height, the sprite over the usable
// ones, the shade over three. The four are the digits, most significant first, of one number
// drawn uniformly below width x height x sprites x 3: every combination equally likely, so
// each value is uniform and independent of the others. Splitting the digits off one by
// multiplication costs no division, and one number per grain instead of four cuts more than
// a third off a whole picture: std::mt19937's own cost is most of what a grain costs.
// A target too large for 32 bits of combinations takes four numbers, in the same order.
struct GrainPlacer
{
    GrainPlacer(int targetWidth, int targetHeight, int spriteChoices)
        : width(std::uint32_t(targetWidth)), height(std::uint32_t(targetHeight)),
          sprites(std::uint32_t(spriteChoices))
    {
        // Each factor is below 2^31 and each product is checked before it grows further, so
        // nothing overflows 64 bits.
        constexpr std::uint64_t Limit = 0xFFFFFFFFu;
        std::uint64_t all = std::uint64_t(width) * height;
        if (all <= Limit)
            all *= sprites;
        if (all <= Limit)
            all *= 3u;
        combined = all <= Limit;
        if (combined) {
            combinations = std::uint32_t(all);
            threshold = Threshold(combinations);
        }
    }

    // X, Y, sprite, shade of the next grain.
    void place(std::mt19937 &random, PlacedGrain &grain, const QRgb (&colors)[3]) const
    {
        if (combined) {
            std::uint64_t p = std::uint64_t(AcceptedNumber(random, combinations, threshold)) * width;
            grain.x = int(p >> 32);
            p = (p & 0xFFFFFFFFu) * height;
            grain.y = int(p >> 32);
            p = (p & 0xFFFFFFFFu) * sprites;
            grain.sprite = int(p >> 32);
            p = (p & 0xFFFFFFFFu) * 3u;
            grain.color = colors[p >> 32];
            return;
        }
        grain.x = Below(random, width);
        grain.y = Below(random, height);
        grain.sprite = Below(random, sprites);
        grain.color = colors[Below(random, 3u)];
    }

    static int Below(std::mt19937 &random, std::uint32_t range)
    {
        return int((std::uint64_t(AcceptedNumber(random, range, Threshold(range))) * range) >> 32);
    }

    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t sprites;
    bool combined = false;
    std::uint32_t combinations = 0;
    std::uint32_t threshold = 0;
};

void PaintGrains(QImage &target, const GrainMask &mask, int count, const QRgb (&colors)[3],
                 std::mt19937 &random)
{
    const int width = target.width();
    const int height = target.height();
    // Indexed images cannot hold an arbitrary colour: the target becomes RGB32 (ARGB32 when
    // it has transparency) with its picture unchanged, and the grains are painted on that.
    if (IsIndexed(target.format()))
        target.convertTo(target.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);

    // The last sprite of a strip is never picked: the pattern sets made for this program's
    // Windows predecessor were drawn with that range, and a set whose last cell holds no real
    // grain must keep its look. A strip of one or two sprites always gives sprite 0.
    const GrainPlacer placer(width, height, std::max(mask.sprites - 1, 1));
    const auto place = [&] {
        PlacedGrain grain;
        placer.place(random, grain, colors);
        return grain;
    };

    if (IsDirect32Bit(target.format())) {
        uchar *const bits = target.bits();
        const qsizetype stride = target.bytesPerLine();
        const qsizetype strideWords = stride / qsizetype(sizeof(QRgb));
        const auto stampAll = [&](auto stamp) {
            for (int n = 0; n < count; ++n) {
                const PlacedGrain grain = place();
                stamp(reinterpret_cast<QRgb *>(bits + qsizetype(grain.y) * stride) + grain.x, grain.sprite,
                      std::min(mask.size, height - grain.y), std::min(mask.size, width - grain.x),
                      grain.color);
            }
        };
#ifdef KALVENOR_STAMP_AVX512
        if (HasAvx512()) {
            stampAll([&](QRgb *to, int sprite, int rows, int columns, QRgb color) {
                StampAvx512(to, strideWords, mask.spriteBits(sprite), mask.chunks, rows, columns, color);
            });
            return;
        }
#endif
        stampAll([&](QRgb *to, int sprite, int rows, int columns, QRgb color) {
            StampPortable(to, strideWords, mask.spriteWords(sprite), mask.size, rows, columns, color);
        });
        return;
    }
    // Any other format: the same grains one pixel at a time, the image converting the colour.
    for (int n = 0; n < count; ++n) {
        const PlacedGrain grain = place();
        const quint32 *sprite = mask.spriteWords(grain.sprite);
        const int rows = std::min(mask.size, height - grain.y);
        const int columns = std::min(mask.size, width - grain.x);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                if (sprite[qsizetype(j) * mask.size + i])
                    target.setPixel(grain.x + i, grain.y + j, grain.color);
    }
}

// Everything of a scatter but the clock: the target's grains in `colors` (lighter, base,
// darker).
void Scatter(QImage &target, int percent, const QString &patternFile, const QRgb (&colors)[3],
             std::mt19937 &random)
{
    if (percent <= 0)
        return;
    // Only a regular file counts: a folder or a pipe of that name is no pattern.
    if (patternFile.isEmpty() || !QFileInfo(patternFile).isFile())
        return;
    const std::shared_ptr<const GrainMask> mask = LoadMask(patternFile);
    if (mask->sprites <= 0)
        return;
    const int count = GrainCount(target.size(), QSize(mask->stripWidth, mask->stripHeight), percent);
    if (count > 0)
        PaintGrains(target, *mask, count, colors, random);
}

void ShadeColors(ColorValue color, QRgb (&colors)[3])
{
    const GrainShades shades = GrainShadesOf(color);
    colors[0] = ToQRgb(shades.lighter);
    colors[1] = ToQRgb(shades.base);
    colors[2] = ToQRgb(shades.darker);
}

} // namespace

void ColorRGBToHLS(ColorValue rgb, int &hue, int &luminance, int &saturation)
{
    const double r = RedOf(rgb);
    const double g = GreenOf(rgb);
    const double b = BlueOf(rgb);
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});

    luminance = int(std::trunc(((maxC + minC) * HlsMax + 255.0) / 510.0));
    if (maxC == minC) {
        saturation = 0;
        hue = 160; // grey has no hue; the colour dialog's convention
        return;
    }
    const double d = maxC - minC;
    if (luminance <= HlsMax / 2)
        saturation = int(std::trunc((d * HlsMax + (maxC + minC) / 2.0) / (maxC + minC)));
    else
        saturation = int(std::trunc((d * HlsMax + (510.0 - maxC - minC) / 2.0) / (510.0 - maxC - minC)));

    const auto delta = [&](double c) { return std::trunc(((maxC - c) * 40.0 + d / 2.0) / d); };
    double h;
    if (r == maxC)
        h = delta(b) - delta(g);
    else if (g == maxC)
        h = 80.0 + delta(r) - delta(b);
    else
        h = 160.0 + delta(g) - delta(r);
    if (h < 0.0)
        h += HlsMax;
    if (h > HlsMax)
        h -= HlsMax;
    hue = int(std::nearbyint(h));
}

ColorValue ColorHLSToRGB(int hue, int luminance, int saturation)
{
    const double l = luminance;
    const double s = saturation;
    if (saturation == 0) {
        const quint8 grey = RoundToComponent(l * 255.0 / HlsMax);
        return MakeColorValue(grey, grey, grey);
    }
    // 240 * m2 = l * (240 + s) + 120 up to the middle luminance, else 240 * (l + s) - (l * s + 120);
    // 240 * m1 = 240 * (2 * l) - 240 * m2.
    const double m2Scaled = luminance <= HlsMax / 2 ? l * (HlsMax + s) + 120.0
                                                    : HlsMax * (l + s) - (l * s + 120.0);
    const double m1Scaled = 2.0 * HlsMax * l - m2Scaled;
    const qint64 h = hue;
    const auto component = [&](qint64 at) {
        return RoundToComponent((HueToComponent(m1Scaled, m2Scaled, at) * 255.0 + 120.0) / HlsMax);
    };
    return MakeColorValue(component(h + 80), component(h), component(h - 80));
}

QString ColorToHex(ColorValue color)
{
    return QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

GrainShades GrainShadesOf(ColorValue color)
{
    int hue = 0;
    int luminance = 0;
    int saturation = 0;
    ColorRGBToHLS(color, hue, luminance, saturation);
    return GrainShades{ColorHLSToRGB(hue, luminance + luminance / 8, saturation), color,
                       ColorHLSToRGB(hue, luminance - luminance / 8, saturation)};
}

int GrainCount(QSize targetSize, QSize stripSize, int percent)
{
    if (percent <= 0 || targetSize.width() <= 0 || targetSize.height() <= 0
        || stripSize.width() <= 0 || stripSize.height() <= 0)
        return 0;
    const qint64 targetArea = qint64(targetSize.width()) * targetSize.height();
    const qint64 stripArea = qint64(stripSize.width()) * stripSize.height();
    const qint64 perPercent = targetArea / stripArea / 10;
    // A count past int is no picture anyone waits for; it saturates instead of overflowing.
    if (perPercent > std::numeric_limits<int>::max() / percent)
        return std::numeric_limits<int>::max();
    return int(perPercent * percent);
}

void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color,
                   std::mt19937 &random)
{
    QRgb colors[3];
    ShadeColors(color, colors);
    Scatter(target, percent, patternFile, colors, random);
}

void ScatterGrainsOnBackground(QImage &target, int percent, const QString &patternFile,
                               ColorValue color, ColorValue background, std::mt19937 &random)
{
    QRgb colors[3];
    ShadeColors(color, colors);
    for (QRgb &shade : colors)
        if (shade == qRgb(255, 255, 255))
            shade = ToQRgb(background);
    Scatter(target, percent, patternFile, colors, random);
}

std::mt19937 ClockSeededRandom()
{
    // A fresh seed for every call, so every redraw shows a new arrangement. The counter keeps
    // two calls apart even on a clock too coarse to tell them apart; the mix (splitmix64's
    // finaliser) spreads the few changing low bits of the clock over the whole seed. One
    // number seeds the generator far quicker than a seed sequence does.
    static std::atomic<std::uint64_t> calls{0};
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::uint64_t z = static_cast<std::uint64_t>(ticks) + 0x9E3779B97F4A7C15u * (calls.fetch_add(1) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return std::mt19937(std::uint32_t(z ^ (z >> 32)));
}

void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color)
{
    std::mt19937 random = ClockSeededRandom();
    ScatterGrains(target, percent, patternFile, color, random);
}
