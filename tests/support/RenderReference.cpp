/*
 * Scatters pattern grains over images pixel by pixel, builds bitmap files byte by byte and
 * describes how two images differ. Both ReferenceCompose() versions go through Compose(), which
 * turns each usable fill into three shades and lets Scatter() stamp grains onto a shared working
 * bitmap; Place() decides where each grain lands. The results depend on the exact number and order
 * of random draws, so a draw added, dropped or moved changes every later grain from that
 * generator.
 */
#include "support/RenderReference.h"

#include "core/Pantone.h"
#include "core/PatternFolder.h"
#include "render/Grafikon.h"
#include "util/NumberText.h"

#include <QColor>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// A uniform number below `range` (at most 2^32) the way the renderer documents it.
template<class Random>
std::uint64_t Below(Random &random, std::uint64_t range)
{
    // Numbers whose low half falls below 2^32 mod range are drawn again, which leaves equally many
    // for each result. For range 3 the threshold is 1: the number 0 is rejected, while 0x80000000
    // gives the product 0x180000000 and so the result 1.
    const std::uint64_t threshold = (std::uint64_t(1) << 32) % range;
    for (;;) {
        const std::uint64_t product = std::uint64_t(std::uint32_t(random())) * range;
        if ((product & 0xFFFFFFFFu) >= threshold)
            return product >> 32;
    }
}

void PutWord(QByteArray &bytes, quint32 value)
{
    // Low byte first, as bitmap files store numbers; bits above the lowest 16 are dropped.
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

void PutDword(QByteArray &bytes, quint32 value)
{
    PutWord(bytes, value & 0xFFFF);
    PutWord(bytes, value >> 16);
}

template<class Random>
ReferencePlacement Place(Random &random, int width, int height, int spriteChoices)
{
    const std::uint64_t w = std::uint64_t(width);
    const std::uint64_t h = std::uint64_t(height);
    const std::uint64_t s = std::uint64_t(spriteChoices);
    // Width, height and sprite choices must be at least 1, because the product serves as a
    // divisor.
    const std::uint64_t combinations = w * h * s * 3;
    ReferencePlacement p{};
    if (combinations <= 0xFFFFFFFFu) {
        // The digits are peeled off from the least significant end. With width 10, height 4 and 2
        // sprites, u = 100 gives shade 1 (33 left), sprite 1 (16 left), y 0 and x 4.
        std::uint64_t u = Below(random, combinations);
        p.shade = int(u % 3);
        u /= 3;
        p.sprite = int(u % s);
        u /= s;
        p.y = int(u % h);
        p.x = int(u / h);
    } else {
        p.x = int(Below(random, w));
        p.y = int(Below(random, h));
        p.sprite = int(Below(random, s));
        p.shade = int(Below(random, 3));
    }
    return p;
}

template<class Random>
void Scatter(QImage &target, int percent, const QString &patternFile, const QRgb (&colors)[3], Random &random)
{
    // Leaves both the target and the generator untouched, so a shared generator continues
    // unchanged with the next fill.
    if (percent <= 0 || !QFileInfo(patternFile).isFile())
        return;
    QImage strip;
    if (!strip.load(patternFile, "BMP"))
        throw std::runtime_error("reference: unreadable strip");
    // Sprites are square, so the strip's height is also their width; a strip narrower than it is
    // high holds none.
    const int h = strip.height();
    const int n = strip.width() / h;
    if (n == 0)
        return;
    // Each division truncates, so their order matters. A 200 x 100 target and a 50 x 10 strip give
    // 40, then 4, and at 30 percent 120 grains; a target smaller than ten strips gets none.
    const long long count = (static_cast<long long>(target.width()) * target.height()
                             / (static_cast<long long>(strip.width()) * h))
                            / 10 * percent;
    for (long long c = 0; c < count; ++c) {
        // The last sprite of a strip is not drawn unless it is the only one: five sprites give the
        // choices 0 to 3, one sprite gives 0.
        const ReferencePlacement p = Place(random, target.width(), target.height(), std::max(n - 1, 1));
        // White strip pixels are transparent, and grains reaching past the right or bottom edge
        // are cut off, not wrapped round.
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < h; ++j)
                if ((strip.pixel(p.sprite * h + i, j) & 0xFFFFFF) != 0xFFFFFF && p.x + i < target.width()
                    && p.y + j < target.height())
                    target.setPixel(p.x + i, p.y + j, colors[p.shade]);
    }
}

void ShadesOf(ColorValue color, QRgb (&colors)[3])
{
    // The order must match the shade numbers that Place() returns.
    const GrainShades shades = GrainShadesOf(color);
    colors[0] = ToQRgb(shades.lighter);
    colors[1] = ToQRgb(shades.base);
    colors[2] = ToQRgb(shades.darker);
}

// Fill `row` scattered onto the working bitmap by the generator `randomOf(row)` gives.
template<class RandomOf>
void Compose(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
             RandomOf randomOf)
{
    const QRgb base = ToQRgb(baseColor);
    picture.fill(QColor::fromRgb(base));
    // Kept across all fills, so later grains cover earlier ones; white marks pixels no grain has
    // touched.
    QImage working(picture.size(), QImage::Format_RGB888);
    working.fill(Qt::white);
    for (const Fill &fill : fills) {
        if (!fill.IsShown() || fill.SubItems.size() < 3)
            continue;
        const auto index = ParseInteger(fill.SubItems[0]);
        const auto percent = ParseInteger(fill.SubItems[1]);
        if (!index || !percent)
            continue;
        const QString file = FindPatternFile(dataPath, fill.SubItems[2]);
        if (file.isEmpty())
            continue;
        QRgb colors[3];
        ShadesOf(GetPantoneColor(*index), colors);
        // The row is the fill's position in the whole list, so skipped fills do not shift the
        // generators of those after them.
        Scatter(working, std::min(*percent, 100), file, colors, randomOf(&fill - fills.constData()));
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y) {
                const QRgb pixel = working.pixel(x, y);
                picture.setPixel(x, y, (pixel & 0xFFFFFF) == 0xFFFFFF ? base : pixel);
            }
    }
}

} // namespace

ReferencePlacement PlaceReferenceGrain(std::mt19937 &random, int width, int height, int spriteChoices)
{
    return Place(random, width, height, spriteChoices);
}

void ReferenceScatter(QImage &target, int percent, const QString &patternFile, ColorValue color,
                      std::mt19937 &random)
{
    QRgb colors[3];
    ShadesOf(color, colors);
    Scatter(target, percent, patternFile, colors, random);
}

void ReferenceScatter(QImage &target, int percent, const QString &patternFile, const QRgb (&colors)[3],
                      GrainRandom &random)
{
    Scatter(target, percent, patternFile, colors, random);
}

void ReferenceCompose(QImage &picture, ColorValue baseColor, const QList<Fill> &fills,
                      const QString &dataPath, std::mt19937 &random)
{
    // All rows share one generator, so the grains of a row depend on how many numbers the rows
    // before it drew.
    Compose(picture, baseColor, fills, dataPath, [&](qsizetype) -> std::mt19937 & { return random; });
}

void ReferenceCompose(QImage &picture, ColorValue baseColor, const QList<Fill> &fills,
                      const QString &dataPath, const QList<std::uint64_t> &seeds)
{
    // Rows that are not shown get a generator too, which keeps the index equal to the row. A row
    // without a seed gets seed 0 here.
    std::vector<GrainRandom> generators;
    for (qsizetype row = 0; row < fills.size(); ++row)
        generators.emplace_back(seeds.value(row));
    Compose(picture, baseColor, fills, dataPath,
            [&](qsizetype row) -> GrainRandom & { return generators[std::size_t(row)]; });
}

QByteArray BitmapFileBytes(const QImage &image, BitmapLayout layout, int storedHeight)
{
    const bool masked = layout == BitmapLayout::Rgb565 || layout == BitmapLayout::Masked32;
    const int bits = layout == BitmapLayout::Rgb24                                         ? 24
                     : (layout == BitmapLayout::Rgb32 || layout == BitmapLayout::Masked32) ? 32
                                                                                           : 16;
    // Rows are padded to a multiple of four bytes: three pixels of 24 bits take 9 bytes and are
    // stored as 12.
    const int rowBytes = (image.width() * bits + 31) / 32 * 4;
    QByteArray pixels;
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const quint32 r = quint32(qRed(c)), g = quint32(qGreen(c)), b = quint32(qBlue(c));
            switch (layout) {
            case BitmapLayout::Rgb555:
                PutWord(row, (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                break;
            case BitmapLayout::Rgb565:
                // Green keeps six bits, red and blue five: (255, 128, 0) becomes 0xF800 | 0x0400 =
                // 0xFC00.
                PutWord(row, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
                break;
            case BitmapLayout::Rgb24:
                row.append(char(b)).append(char(g)).append(char(r));
                break;
            case BitmapLayout::Rgb32:
            case BitmapLayout::Masked32:
                // Written low byte first, this puts blue, green, red and a zero byte into the
                // file.
                PutDword(row, r << 16 | g << 8 | b);
                break;
            }
        }
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        pixels += row;
    }
    // A file header of 14 bytes and an info header of 40, plus three masks of 4 bytes where the
    // layout has them.
    const quint32 dataOffset = masked ? 66 : 54;
    QByteArray bytes("BM");
    PutDword(bytes, dataOffset + quint32(pixels.size()));
    PutDword(bytes, 0);
    PutDword(bytes, dataOffset);
    PutDword(bytes, 40);
    PutDword(bytes, quint32(image.width()));
    // Only the header changes; the pixel rows and the sizes still follow the image. A negative
    // value selects the image's own height, so a top-down header cannot be requested.
    PutDword(bytes, quint32(storedHeight >= 0 ? storedHeight : image.height()));
    PutWord(bytes, 1);
    PutWord(bytes, quint32(bits));
    // Compression 3 announces the channel masks that follow the info header; 0 means plain pixels.
    PutDword(bytes, masked ? 3 : 0);
    PutDword(bytes, quint32(pixels.size()));
    PutDword(bytes, 2835);
    PutDword(bytes, 2835);
    PutDword(bytes, 0);
    PutDword(bytes, 0);
    if (layout == BitmapLayout::Rgb565) {
        PutDword(bytes, 0xF800);
        PutDword(bytes, 0x07E0);
        PutDword(bytes, 0x001F);
    } else if (layout == BitmapLayout::Masked32) {
        PutDword(bytes, 0x00FF0000);
        PutDword(bytes, 0x0000FF00);
        PutDword(bytes, 0x000000FF);
    }
    return bytes + pixels;
}

QString CompareImages(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    int differences = 0;
    QString first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            // Alpha is masked out, so only colour counts.
            const QRgb a = actual.pixel(x, y) & 0xFFFFFF;
            const QRgb e = expected.pixel(x, y) & 0xFFFFFF;
            // The counter rises only for differing pixels, and the text is made at the first one,
            // the leftmost in the topmost differing row.
            if (a != e && differences++ == 0)
                first = QStringLiteral("(%1,%2) is %3, expected %4")
                            .arg(x)
                            .arg(y)
                            .arg(a, 6, 16, QLatin1Char('0'))
                            .arg(e, 6, 16, QLatin1Char('0'));
        }
    if (differences == 0)
        return QStringLiteral("same");
    return QStringLiteral("%1 pixels differ, first %2").arg(differences).arg(first);
}
