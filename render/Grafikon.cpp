// The scatter of grains: how many, where, which sprite and which shade.
#include "render/Grafikon.h"

#include "render/GrainMask.h"
#include "render/GrainStamp.h"
#include "render/StripCache.h"
#include "util/FileNames.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

using namespace GrainRender;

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

    // The last sprite of a strip is never picked: the pattern sets in use were drawn for that
    // range, and a set whose last cell holds no real grain must keep its look. A strip of one
    // or two sprites always gives sprite 0.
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
    if (!IsExistingFile(patternFile))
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
