// The scatter of grains: how many, where, which sprite and which shade.
#include "render/Grafikon.h"

#include "render/GrainMask.h"
#include "render/GrainPainter.h"
#include "render/GrainStamp.h"
#include "render/RenderThreads.h"
#include "render/StampPath.h"
#include "render/StripCache.h"
#include "util/FileNames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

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

// Grains of one fill drawn for bands of the picture: the accepted numbers, from which each band
// takes those of the grains that reach into it, in the order they were drawn.
struct FillJob
{
    const GrainMask *mask;
    const QRgb *colors;
    GrainPlacer placer;
};

// X, Y, sprite and colour of an accepted number, as GrainPlacer::place gives them.
struct DecodedGrain
{
    int x;
    int y;
    int sprite;
    QRgb color;
};

inline DecodedGrain Decode(std::uint32_t number, const GrainPlacer &placer, const QRgb *colors)
{
    DecodedGrain grain;
    std::uint64_t p = std::uint64_t(number) * placer.width;
    grain.x = int(p >> 32);
    p = (p & 0xFFFFFFFFu) * placer.height;
    grain.y = int(p >> 32);
    p = (p & 0xFFFFFFFFu) * placer.sprites;
    grain.sprite = int(p >> 32);
    p = (p & 0xFFFFFFFFu) * 3u;
    grain.color = colors[p >> 32];
    return grain;
}

// The picture's 32-bit pixels and the rows of one band, top .. bottom - 1.
struct Band
{
    uchar *bits;
    qsizetype stride;
    int width;
    int top;
    int bottom;

    QRgb *at(int x, int y) const { return reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride) + x; }
};

// Sprites of 1 x 1 and 2 x 2 pixels are most of a fine design's grains: their few pixels are
// written one by one, which costs less than any vector store.
inline bool StampTiny(const Band &band, const FillJob &job, const std::uint32_t *numbers, std::size_t count)
{
    const GrainMask &mask = *job.mask;
    if (mask.size == 1) {
        for (std::size_t n = 0; n < count; ++n) {
            const DecodedGrain grain = Decode(numbers[n], job.placer, job.colors);
            const quint32 grainBits = mask.words[std::size_t(grain.sprite)];
            QRgb &pixel = *band.at(grain.x, grain.y);
            pixel = (pixel & ~grainBits) | (grain.color & grainBits);
        }
        return true;
    }
    if (mask.size == 2) {
        for (std::size_t n = 0; n < count; ++n) {
            const DecodedGrain grain = Decode(numbers[n], job.placer, job.colors);
            const quint32 *sprite = mask.spriteWords(grain.sprite);
            const int columns = std::min(2, band.width - grain.x);
            for (int j = std::max(grain.y, band.top); j < std::min(grain.y + 2, band.bottom); ++j) {
                QRgb *const to = band.at(grain.x, j);
                const quint32 *const row = sprite + 2 * (j - grain.y);
                for (int i = 0; i < columns; ++i)
                    to[i] = (to[i] & ~row[i]) | (grain.color & row[i]);
            }
        }
        return true;
    }
    return false;
}

// The rows of a grain within the band: the first row of the sprite and how many.
struct RowsInBand
{
    int first;
    int rows;
};

inline RowsInBand RowsOf(const DecodedGrain &grain, int size, const Band &band)
{
    const int top = std::max(grain.y, band.top);
    return {top - grain.y, std::min(grain.y + size, band.bottom) - top};
}

void StampBandPortable(const Band &band, const FillJob &job, const std::uint32_t *numbers, std::size_t count)
{
    if (StampTiny(band, job, numbers, count))
        return;
    const GrainMask &mask = *job.mask;
    const qsizetype strideWords = band.stride / qsizetype(sizeof(QRgb));
    for (std::size_t n = 0; n < count; ++n) {
        const DecodedGrain grain = Decode(numbers[n], job.placer, job.colors);
        const RowsInBand in = RowsOf(grain, mask.size, band);
        StampPortable(band.at(grain.x, grain.y + in.first), strideWords,
                      mask.spriteWords(grain.sprite) + qsizetype(in.first) * mask.size, mask.size, in.rows,
                      std::min(mask.size, band.width - grain.x), grain.color);
    }
}

#ifdef KALVENOR_STAMP_AVX512
__attribute__((target("avx512f"))) void StampBandAvx512(const Band &band, const FillJob &job,
                                                        const std::uint32_t *numbers, std::size_t count)
{
    if (StampTiny(band, job, numbers, count))
        return;
    const GrainMask &mask = *job.mask;
    const qsizetype strideWords = band.stride / qsizetype(sizeof(QRgb));
    for (std::size_t n = 0; n < count; ++n) {
        const DecodedGrain grain = Decode(numbers[n], job.placer, job.colors);
        const RowsInBand in = RowsOf(grain, mask.size, band);
        StampAvx512(band.at(grain.x, grain.y + in.first), strideWords,
                    mask.spriteBits(grain.sprite) + qsizetype(in.first) * mask.chunks, mask.chunks, in.rows,
                    std::min(mask.size, band.width - grain.x), grain.color);
    }
}
#endif

#ifdef KALVENOR_STAMP_AVX2
__attribute__((target("avx2"))) void StampBandAvx2(const Band &band, const FillJob &job,
                                                   const std::uint32_t *numbers, std::size_t count)
{
    if (StampTiny(band, job, numbers, count))
        return;
    const GrainMask &mask = *job.mask;
    const qsizetype strideWords = band.stride / qsizetype(sizeof(QRgb));
    for (std::size_t n = 0; n < count; ++n) {
        const DecodedGrain grain = Decode(numbers[n], job.placer, job.colors);
        const RowsInBand in = RowsOf(grain, mask.size, band);
        const GrainMask::Extent &extent = mask.extents[std::size_t(grain.sprite)];
        const int used = extent.pieces * 8;
        if (grain.x + used <= band.width) {
            // Only the rows that hold grain, within the band.
            const int first = std::max(in.first, extent.top);
            const int last = std::min(in.first + in.rows, extent.top + extent.rows);
            if (last > first)
                StampAvx2(band.at(grain.x, grain.y + first), strideWords,
                          mask.spriteLanes(grain.sprite) + qsizetype(first) * mask.lanes, mask.lanes, used,
                          last - first, grain.color);
        } else {
            StampPortable(band.at(grain.x, grain.y + in.first), strideWords,
                          mask.spriteWords(grain.sprite) + qsizetype(in.first) * mask.size, mask.size,
                          in.rows, std::min(mask.size, band.width - grain.x), grain.color);
        }
    }
}
#endif

void StampBand(const Band &band, const FillJob &job, const std::uint32_t *numbers, std::size_t count)
{
    switch (ChosenPath().load(std::memory_order_relaxed)) {
#ifdef KALVENOR_STAMP_AVX512
    case StampPath::Avx512:
        StampBandAvx512(band, job, numbers, count);
        return;
#endif
#ifdef KALVENOR_STAMP_AVX2
    case StampPath::Avx2:
        StampBandAvx2(band, job, numbers, count);
        return;
#endif
    default:
        StampBandPortable(band, job, numbers, count);
        return;
    }
}

// One grain after another, as drawn: for small pictures, a single thread, pictures of formats
// other than 32-bit pixels and pictures too large for the banded form.
template<class Random>
void PaintInOrder(QImage &target, const GrainMask &mask, int count, const QRgb (&colors)[3], Random &random)
{
    const int width = target.width();
    const int height = target.height();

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

// Grains handed to the bands at a time: about 4 MB of numbers a thread, so that a design of
// hundreds of fills never holds all its grains at once.
constexpr std::int64_t RoundGrainsPerThread = 1 << 20;

// Paints the fills in order, each fill's grains in the order its generator draws them. A
// picture with enough grains is stamped in horizontal bands side by side: the grains are drawn
// first (each fill's by its own generator, so fills are drawn side by side too, unless one
// generator serves them all), each into the list of every band it reaches, and then every band
// stamps its lists in the order of the fills and of the draws. A pixel lies in one band only
// and sees the grains that cover it in the same order as one thread would stamp them: the
// pixels are the same for any number of threads and bands.
template<class Random>
bool PaintFillsWith(QImage &target, std::span<const FillGrains> fills, Random *const *generators,
                    bool sharedGenerator, const std::atomic<bool> *cancel)
{
    // Indexed images cannot hold an arbitrary colour: the target becomes RGB32 (ARGB32 when
    // it has transparency) with its picture unchanged, and the grains are painted on that.
    if (IsIndexed(target.format()))
        target.convertTo(target.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    const int width = target.width();
    const int height = target.height();
    const int threads = RenderThreads();
    std::int64_t total = 0;
    bool banded = threads > 1 && IsDirect32Bit(target.format()) && width <= 0xFFFF && height <= 0xFFFF;
    std::vector<FillJob> jobs;
    jobs.reserve(fills.size());
    for (const FillGrains &fill : fills) {
        jobs.push_back(
            FillJob{fill.mask, fill.colors, GrainPlacer(width, height, std::max(fill.mask->sprites - 1, 1))});
        banded = banded && jobs.back().placer.combined;
        total += std::max(fill.count, 0);
    }
    if (!banded || total < ParallelFromGrains()) {
        for (std::size_t f = 0; f < fills.size(); ++f) {
            if (cancelled())
                return false;
            PaintInOrder(target, *fills[f].mask, fills[f].count, fills[f].colors, *generators[f]);
        }
        return true;
    }

    // Two bands a thread even out what the threads are given.
    const int bandHeight = std::max((height + 2 * threads - 1) / (2 * threads), 1);
    const int bands = (height + bandHeight - 1) / bandHeight;
    uchar *const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();

    // A round: pieces of consecutive fills, each fill at most once, up to the round's grains.
    struct Piece
    {
        std::size_t fill;
        int count;
        std::vector<std::vector<std::uint32_t>> perBand;
    };
    const std::int64_t roundGrains = RoundGrainsPerThread * threads;
    std::vector<Piece> round;
    std::size_t fill = 0;
    int drawn = 0; // of the fill `fill`
    while (fill < fills.size()) {
        if (cancelled())
            return false;
        std::size_t pieces = 0;
        for (std::int64_t room = roundGrains; room > 0 && fill < fills.size();) {
            const int left = std::max(fills[fill].count, 0) - drawn;
            const int take = int(std::min<std::int64_t>(left, room));
            if (pieces == round.size())
                round.emplace_back();
            Piece &piece = round[pieces++];
            piece.fill = fill;
            piece.count = take;
            piece.perBand.resize(std::size_t(bands));
            room -= take;
            drawn += take;
            if (drawn == std::max(fills[fill].count, 0)) {
                ++fill;
                drawn = 0;
            }
        }
        const auto draw = [&](std::size_t p) {
            Piece &piece = round[p];
            const FillJob &job = jobs[piece.fill];
            Random &random = *generators[piece.fill];
            const int size = job.mask->size;
            for (auto &list : piece.perBand) {
                list.clear();
                list.reserve(std::size_t(piece.count / bands + piece.count / (bands * 8) + 64));
            }
            for (int n = 0; n < piece.count; ++n) {
                const std::uint32_t number =
                    AcceptedNumber(random, job.placer.combinations, job.placer.threshold);
                const int y = int(
                    (((std::uint64_t(number) * job.placer.width) & 0xFFFFFFFFu) * job.placer.height) >> 32);
                const int first = y / bandHeight;
                const int last = std::min((y + size - 1) / bandHeight, bands - 1);
                for (int b = first; b <= last; ++b)
                    piece.perBand[std::size_t(b)].push_back(number);
            }
        };
        if (sharedGenerator) {
            // One generator: its numbers go to the fills in order.
            for (std::size_t p = 0; p < pieces; ++p)
                draw(p);
        } else {
            ParallelFor(int(pieces), [&](int p) { draw(std::size_t(p)); });
        }
        ParallelFor(bands, [&](int b) {
            const Band band{bits, stride, width, b * bandHeight, std::min((b + 1) * bandHeight, height)};
            for (std::size_t p = 0; p < pieces; ++p) {
                const std::vector<std::uint32_t> &numbers = round[p].perBand[std::size_t(b)];
                StampBand(band, jobs[round[p].fill], numbers.data(), numbers.size());
            }
        });
    }
    return true;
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
    if (count > 0) {
        const FillGrains fill{mask.get(), count, {colors[0], colors[1], colors[2]}};
        Random *generator = &random;
        PaintFillsWith(target, std::span(&fill, 1), &generator, false, nullptr);
    }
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

bool PaintFills(QImage &target, std::span<const FillGrains> fills, std::mt19937 &random,
                const std::atomic<bool> *cancel)
{
    std::vector<std::mt19937 *> generators(fills.size(), &random);
    return PaintFillsWith(target, fills, generators.data(), true, cancel);
}

bool PaintFills(QImage &target, std::span<const FillGrains> fills, std::span<GrainRandom> generators,
                const std::atomic<bool> *cancel)
{
    std::vector<GrainRandom *> each(fills.size());
    for (std::size_t f = 0; f < fills.size(); ++f)
        each[f] = &generators[f];
    return PaintFillsWith(target, fills, each.data(), false, cancel);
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
