// The scatter of grains: how many, where, which sprite and which shade.
#include "render/Grafikon.h"

#include "render/GrainMask.h"
#include "render/GrainPainter.h"
#include "render/GrainStamp.h"
#include "render/StampPath.h"
#include "render/StripCache.h"
#include "util/FileNames.h"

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
template<class Random>
std::uint32_t AcceptedNumber(Random &random, std::uint32_t range, std::uint32_t threshold)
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
// a third off a whole picture: the generator's own cost is most of what a grain costs.
// A target too large for 32 bits of combinations takes four numbers, in the same order.
struct GrainPlacer
{
    GrainPlacer(int targetWidth, int targetHeight, int spriteChoices)
        : width(std::uint32_t(targetWidth)),
          height(std::uint32_t(targetHeight)),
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
    template<class Random>
    void place(Random &random, PlacedGrain &grain, const QRgb (&colors)[3]) const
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

    template<class Random>
    static int Below(Random &random, std::uint32_t range)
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

// The stamping path, chosen once: the best the processor has, unless a test or benchmark
// picks another one.
std::atomic<StampPath> &ChosenPath()
{
    static std::atomic<StampPath> path{BestStampPath()};
    return path;
}

#ifdef KALVENOR_STAMP_AVX2
// Whole 8-pixel pieces, only the rows and pieces that hold grain, wherever they stay within
// the row; the few grains at the right edge take the portable select, clipped. The whole loop
// is built for AVX2, so that the stamp and the placing are inlined into it.
template<class Place>
__attribute__((target("avx2"))) void StampAllAvx2(uchar *bits, qsizetype stride, int width, int height,
                                                  const GrainMask &mask, int count, Place &place)
{
    const qsizetype strideWords = stride / qsizetype(sizeof(QRgb));
    for (int n = 0; n < count; ++n) {
        const PlacedGrain grain = place();
        QRgb *const to = reinterpret_cast<QRgb *>(bits + qsizetype(grain.y) * stride) + grain.x;
        const int rows = std::min(mask.size, height - grain.y);
        const GrainMask::Extent &extent = mask.extents[std::size_t(grain.sprite)];
        const int used = extent.pieces * 8;
        if (grain.x + used <= width) {
            const int shown = std::min(rows - extent.top, extent.rows);
            if (shown > 0)
                StampAvx2(to + extent.top * strideWords, strideWords,
                          mask.spriteLanes(grain.sprite) + extent.top * mask.lanes, mask.lanes, used, shown,
                          grain.color);
        } else {
            StampPortable(to, strideWords, mask.spriteWords(grain.sprite), mask.size, rows,
                          std::min(mask.size, width - grain.x), grain.color);
        }
    }
}
#endif

template<class Random>
void Paint(QImage &target, const GrainMask &mask, int count, const QRgb (&colors)[3], Random &random)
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
                stamp(reinterpret_cast<QRgb *>(bits + qsizetype(grain.y) * stride) + grain.x, grain,
                      std::min(mask.size, height - grain.y), std::min(mask.size, width - grain.x));
            }
        };
        switch (ChosenPath().load(std::memory_order_relaxed)) {
#ifdef KALVENOR_STAMP_AVX512
        case StampPath::Avx512:
            stampAll([&](QRgb *to, const PlacedGrain &grain, int rows, int columns) {
                StampAvx512(to, strideWords, mask.spriteBits(grain.sprite), mask.chunks, rows, columns,
                            grain.color);
            });
            return;
#endif
#ifdef KALVENOR_STAMP_AVX2
        case StampPath::Avx2:
            StampAllAvx2(bits, stride, width, height, mask, count, place);
            return;
#endif
        default:
            stampAll([&](QRgb *to, const PlacedGrain &grain, int rows, int columns) {
                StampPortable(to, strideWords, mask.spriteWords(grain.sprite), mask.size, rows, columns,
                              grain.color);
            });
            return;
        }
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
template<class Random>
void Scatter(QImage &target, int percent, const QString &patternFile, const QRgb (&colors)[3], Random &random)
{
    if (percent <= 0 || patternFile.isEmpty())
        return;
    // Only a regular file counts: a folder or a pipe of that name is no pattern.
    const std::shared_ptr<const GrainMask> mask = LoadMask(patternFile);
    if (!mask || mask->sprites <= 0)
        return;
    const int count = GrainCount(target.size(), QSize(mask->stripWidth, mask->stripHeight), percent);
    if (count > 0)
        Paint(target, *mask, count, colors, random);
}

} // namespace

int GrainCount(QSize targetSize, QSize stripSize, int percent)
{
    if (percent <= 0 || targetSize.width() <= 0 || targetSize.height() <= 0 || stripSize.width() <= 0
        || stripSize.height() <= 0)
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

void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color,
                   GrainRandom &random)
{
    QRgb colors[3];
    ShadeColors(color, colors);
    Scatter(target, percent, patternFile, colors, random);
}

void ScatterGrainsOnBackground(QImage &target, int percent, const QString &patternFile, ColorValue color,
                               ColorValue background, std::mt19937 &random)
{
    QRgb colors[3];
    ShadeColors(color, colors);
    for (QRgb &shade : colors)
        if (shade == qRgb(255, 255, 255))
            shade = ToQRgb(background);
    Scatter(target, percent, patternFile, colors, random);
}

namespace {

std::atomic<std::uint64_t> g_clockCalls{0};

// The clock's ticks mixed with the call's number (splitmix64's finaliser spreads the few
// changing low bits of the clock over the whole seed; the number keeps two calls apart even
// on a clock too coarse to tell them apart).
std::uint64_t MixedClock(std::uint64_t call)
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::uint64_t z = static_cast<std::uint64_t>(ticks) + 0x9E3779B97F4A7C15u * call;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

} // namespace

GrainRandom ClockSeededRandom()
{
    // A fresh seed for every call, so every redraw shows a new arrangement; the call's number
    // also picks the stream.
    const std::uint64_t call = g_clockCalls.fetch_add(1) + 1;
    return GrainRandom(MixedClock(call), call);
}

std::uint64_t ClockSeed()
{
    // The mix is a bijection of ticks + call * odd constant, and the call numbers differ, so two
    // calls in the same tick still differ; a later tick could only meet an earlier seed by chance.
    return MixedClock(g_clockCalls.fetch_add(1) + 1);
}

void ScatterGrains(QImage &target, int percent, const QString &patternFile, ColorValue color)
{
    GrainRandom random = ClockSeededRandom();
    ScatterGrains(target, percent, patternFile, color, random);
}

namespace GrainRender {

void ShadeColors(ColorValue color, QRgb (&colors)[3])
{
    const GrainShades shades = GrainShadesOf(color);
    colors[0] = ToQRgb(shades.lighter);
    colors[1] = ToQRgb(shades.base);
    colors[2] = ToQRgb(shades.darker);
}

void PaintGrains(QImage &target, const GrainMask &mask, int count, const QRgb (&colors)[3],
                 std::mt19937 &random)
{
    Paint(target, mask, count, colors, random);
}

void PaintGrains(QImage &target, const GrainMask &mask, int count, const QRgb (&colors)[3],
                 GrainRandom &random)
{
    Paint(target, mask, count, colors, random);
}

bool StampPathAvailable(StampPath path)
{
    switch (path) {
    case StampPath::Portable:
        return true;
    case StampPath::Avx2:
#ifdef KALVENOR_STAMP_AVX2
        return HasAvx2();
#else
        return false;
#endif
    case StampPath::Avx512:
#ifdef KALVENOR_STAMP_AVX512
        return HasAvx512();
#else
        return false;
#endif
    }
    return false;
}

StampPath BestStampPath()
{
    for (const StampPath path : {StampPath::Avx512, StampPath::Avx2})
        if (StampPathAvailable(path))
            return path;
    return StampPath::Portable;
}

StampPath CurrentStampPath()
{
    return ChosenPath().load(std::memory_order_relaxed);
}

bool UseStampPath(StampPath path)
{
    if (!StampPathAvailable(path))
        return false;
    ChosenPath().store(path, std::memory_order_relaxed);
    return true;
}

const char *StampPathName(StampPath path)
{
    switch (path) {
    case StampPath::Portable:
        return "portable";
    case StampPath::Avx2:
        return "AVX2";
    case StampPath::Avx512:
        return "AVX-512";
    }
    return "?";
}

} // namespace GrainRender
