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
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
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

// Grains handed to the bands at a time: about 8 MB of numbers a thread, so that a design of
// hundreds of fills never holds all its grains at once.
constexpr std::int64_t RoundGrainsPerThread = 2 << 20;
constexpr int MaxBands = 16;
// Numbers of one fill drawn by one thread at a time, where its generator can move ahead.
constexpr int ChunkGrains = 1 << 17;

// Numbers sorted into the band lists at a time, between checks of the lists' room.
constexpr int SortBlock = 512;

// Sorts a fill's accepted numbers into the list of every band their grain reaches. A plain
// loop over locals: the lists' 32-bit writes alias neither the generator nor the list ends, so
// both stay in registers. `Single`: every grain is one row high and reaches one band.
struct BandSorter
{
    std::uint64_t rangeX;
    std::uint64_t rangeY;
    const std::int16_t *firstBand; // by the grain's top row
    const std::int16_t *lastBand;  // by the same row, for the grain's bottom row
    std::uint32_t combinations;
    std::uint32_t threshold;

    template<bool Single>
    void put(std::uint32_t number, std::uint32_t **at) const
    {
        const auto y = std::size_t((((std::uint64_t(number) * rangeX) & 0xFFFFFFFFu) * rangeY) >> 32);
        const int first = firstBand[y];
        *at[first]++ = number;
        if constexpr (!Single) {
            const int last = lastBand[y];
            for (int b = first + 1; b <= last; ++b)
                *at[b]++ = number;
        }
    }

    // Takes `count` numbers; returns how many were accepted.
    template<bool Single, class Random>
    int numbers(Random &random, int count, std::uint32_t **at) const
    {
        int accepted = 0;
        for (int n = 0; n < count; ++n) {
            const auto number = std::uint32_t(random());
            if (std::uint32_t(std::uint64_t(number) * combinations) >= threshold) {
                put<Single>(number, at);
                ++accepted;
            }
        }
        return accepted;
    }

    // Takes as many numbers as `count` grains need.
    template<bool Single, class Random>
    void grains(Random &random, int count, std::uint32_t **at) const
    {
        for (int n = 0; n < count; ++n)
            put<Single>(AcceptedNumber(random, combinations, threshold), at);
    }
};

template<class Random>
bool PaintFillsWith(QImage &target, std::span<const FillGrains> fills, Random *const *generators,
                    bool sharedGenerator, const std::atomic<bool> *cancel);

// A run of fills of 1 x 1 and 2 x 2 sprites, painted from its topmost grain down. A pixel shows
// the last grain that covers it: walking the grains backwards, a pixel takes the first grain
// that reaches it and keeps it. A dense fine design covers every pixel within its top fill or
// two, and the fills below them cannot change the picture any more: they are not walked. The
// pixels are exactly those of stamping every grain in order.
constexpr int MaxTopmostSize = 2;

// How many numbers of the generator a band walks between checks of what is left to do.
constexpr int WalkBlock = 256;
// Numbers of one fill counted by one thread at a time, to find where the fill ends.
constexpr std::int64_t EndCountNumbers = std::int64_t(1) << 18;

struct TopmostFill
{
    const FillGrains *fill;
    GrainPlacer placer;
    GrainRandom end;     // after its last grain, once found
    bool paints = false; // some usable sprite has a grain pixel
};

// One band's walk: its rows, how many of its pixels a grain of these fills can still take, and
// the next fill to walk (fills are walked from the last one down).
struct TopmostBand
{
    int top;
    int bottom;
    std::int64_t open;
    std::ptrdiff_t next;
};

// Walks the grains of one fill from its last to its first over one band's pixels: a pixel no
// grain took yet takes this one's colour. `taken` has a bit per pixel, each row whole words
// (so that bands share none), `takenWords` of them.
template<int Size>
void WalkFill(TopmostBand &band, const TopmostFill &fill, uchar *bits, qsizetype stride, int width,
              std::uint64_t *taken, std::size_t takenWords)
{
    const GrainPlacer &placer = fill.placer;
    const GrainMask &mask = *fill.fill->mask;
    const QRgb *const colors = fill.fill->colors;
    GrainRandom random = fill.end;
    std::int64_t left = fill.fill->count; // grains still to walk
    // Grains whose top row lies in reachTop .. band.bottom - 1 reach the band. A grain's row is
    // (u x height) div 2^32 of the low half u of number x width, so its row lies there exactly
    // when u does in `from` .. `to` - 1: no second multiplication per number.
    const int reachTop = std::max(band.top - (Size - 1), 0);
    const auto bound = [&placer](int row) {
        return std::uint32_t(((std::uint64_t(row) << 32) + placer.height - 1) / placer.height);
    };
    const std::uint32_t from = bound(reachTop);
    const std::uint64_t to = band.bottom >= int(placer.height) ? std::uint64_t(1) << 32 : bound(band.bottom);
    const auto span = std::uint32_t(to - from - 1); // u - from <= span
    const std::uint32_t rangeX = placer.width;
    std::uint32_t found[WalkBlock];
    while (left > 0 && band.open > 0) {
        // No more numbers than grains are left, so the walk never passes the fill's first grain.
        const int block = int(std::min<std::int64_t>(WalkBlock, left));
        int reaching = 0;
        int accepted = 0;
        for (int n = 0; n < block; ++n) {
            const std::uint32_t number = random.previous();
            const bool grain = number * placer.combinations >= placer.threshold;
            found[reaching] = number;
            reaching += int(grain & (number * rangeX - from <= span));
            accepted += int(grain);
        }
        left -= accepted;
        for (int k = 0; k < reaching; ++k) {
            const DecodedGrain grain = Decode(found[k], placer, colors);
            const quint32 *const sprite = mask.spriteWords(grain.sprite);
            for (int j = 0; j < Size; ++j) {
                const int y = grain.y + j;
                if (y < band.top || y >= band.bottom)
                    continue;
                for (int i = 0; i < Size && grain.x + i < width; ++i) {
                    const auto x = std::size_t(grain.x + i);
                    std::uint64_t &word = taken[std::size_t(y) * takenWords + x / 64];
                    const std::uint64_t bit = std::uint64_t(1) << (x % 64);
                    if (sprite[j * Size + i] && !(word & bit)) {
                        word |= bit;
                        reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride)[grain.x + i] = grain.color;
                        --band.open;
                    }
                }
            }
        }
    }
}

// Paints fills[first] .. the last fill topmost grain first (every one of them of sprites of at
// most MaxTopmostSize and 32 bits of combinations), then, if any pixel is left that they do not
// cover, fills[0] .. fills[first - 1] beneath them. Fills walked have their generator
// moved to where their grains end; fills that are never reached keep theirs.
bool PaintTopmostFirst(QImage &target, std::span<const FillGrains> fills, GrainRandom *const *generators,
                       std::size_t first, const std::atomic<bool> *cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    const int width = target.width();
    const int height = target.height();
    if (width <= 0 || height <= 0)
        return true;
    const int threads = RenderThreads();

    // reach[j][i]: some fill may paint the pixel i columns right of and j rows below a grain's
    // corner. A pixel no offset reaches from inside the picture (the top or left edge, for
    // sprites whose corner is never grain) can only show the fills beneath.
    bool reach[MaxTopmostSize][MaxTopmostSize] = {};
    std::vector<TopmostFill> run;
    std::int64_t grains = 0;
    for (std::size_t f = first; f < fills.size(); ++f) {
        const FillGrains &fill = fills[f];
        TopmostFill &walked = run.emplace_back(TopmostFill{
            &fill, GrainPlacer(width, height, std::max(fill.mask->sprites - 1, 1)), *generators[f]});
        const int size = fill.mask->size;
        for (int k = 0; k < int(walked.placer.sprites); ++k)
            for (int j = 0; j < size; ++j)
                for (int i = 0; i < size; ++i)
                    if (fill.count > 0 && fill.mask->spriteWords(k)[j * size + i]) {
                        reach[j][i] = true;
                        walked.paints = true;
                    }
        if (walked.paints)
            grains += fill.count;
    }

    const int bands = grains >= ParallelFromGrains() ? std::min(threads, height) : 1;
    const int bandHeight = (height + bands - 1) / bands;
    std::vector<TopmostBand> walks;
    std::int64_t reachable = 0;
    for (int top = 0; top < height; top += bandHeight) {
        TopmostBand &band = walks.emplace_back(
            TopmostBand{top, std::min(top + bandHeight, height), 0, std::ptrdiff_t(run.size()) - 1});
        for (int y = band.top; y < band.bottom; ++y) {
            // The leftmost column of this row that a grain inside the picture reaches.
            int from = width;
            for (int j = 0; j < MaxTopmostSize && j <= y; ++j)
                for (int i = 0; i < MaxTopmostSize; ++i)
                    if (reach[j][i])
                        from = std::min(from, i);
            band.open += std::max(width - from, 0);
        }
        reachable += band.open;
    }

    // What lies beneath the run is painted on a copy of the picture as it is now.
    QImage beneath;
    if (first > 0)
        beneath = target.copy();
    const std::size_t takenWords = (std::size_t(width) + 63) / 64;
    std::vector<std::uint64_t> taken(takenWords * std::size_t(height));
    uchar *const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();

    // Fills are readied in batches from the top: where a fill ends needs all its numbers counted
    // (whether a number is refused depends on that number alone, so threads count ranges of them
    // side by side). The first batch holds what should cover the picture; each further one, for
    // the few pixels left, is twice as large.
    const std::int64_t pixels = std::int64_t(width) * height;
    std::int64_t batchGrains = 16 * pixels;
    std::ptrdiff_t ready = std::ptrdiff_t(run.size()); // run[ready ..] have their ends
    const auto open = [&] {
        for (const TopmostBand &band : walks)
            if (band.open > 0 && band.next >= 0)
                return true;
        return false;
    };
    while (ready > 0 && open()) {
        if (cancelled())
            return false;
        std::ptrdiff_t low = ready;
        for (std::int64_t batch = 0; low > 0 && batch < batchGrains;)
            if (run[std::size_t(--low)].paints)
                batch += run[std::size_t(low)].fill->count;
        batchGrains *= 2;

        struct Count
        {
            std::size_t fill;
            GrainRandom random;
            std::int64_t numbers;
            std::int64_t refused;
        };
        std::vector<Count> counts;
        for (std::ptrdiff_t r = low; r < ready; ++r) {
            // A fill that paints nothing is not walked, but its generator still ends after its grains.
            const std::int64_t count = run[std::size_t(r)].fill->count;
            if (count <= 0)
                continue;
            const std::int64_t ranges = std::clamp<std::int64_t>(count / EndCountNumbers, 1, 4 * threads);
            const std::int64_t each = count / ranges;
            for (std::int64_t q = 0; q < ranges; ++q) {
                GrainRandom start = run[std::size_t(r)].end;
                start.advance(std::uint64_t(q * each));
                counts.push_back(
                    Count{std::size_t(r), start, q + 1 < ranges ? each : count - each * (ranges - 1), 0});
            }
        }
        ParallelFor(int(counts.size()), [&](int c) {
            Count &count = counts[std::size_t(c)];
            const GrainPlacer &placer = run[count.fill].placer;
            GrainRandom random = count.random;
            std::int64_t refused = 0;
            for (std::int64_t n = 0; n < count.numbers; ++n)
                refused += std::uint32_t(std::uint64_t(random()) * placer.combinations) < placer.threshold;
            count.refused = refused;
        });
        // Every refused number of the first `count` is made up by the next accepted one.
        std::vector<std::int64_t> refused(run.size());
        for (const Count &count : counts)
            refused[count.fill] += count.refused;
        for (std::ptrdiff_t r = low; r < ready; ++r) {
            TopmostFill &fill = run[std::size_t(r)];
            if (fill.fill->count <= 0)
                continue;
            fill.end.advance(std::uint64_t(fill.fill->count));
            for (std::int64_t n = 0; n < refused[std::size_t(r)]; ++n)
                AcceptedNumber(fill.end, fill.placer.combinations, fill.placer.threshold);
            *generators[first + std::size_t(r)] = fill.end;
        }

        std::atomic<bool> stopped{false};
        ParallelFor(int(walks.size()), [&](int b) {
            TopmostBand &band = walks[std::size_t(b)];
            for (; band.next >= low && band.open > 0; --band.next) {
                if (cancelled()) {
                    stopped = true;
                    return;
                }
                const TopmostFill &fill = run[std::size_t(band.next)];
                if (!fill.paints)
                    continue;
                if (fill.fill->mask->size == 1)
                    WalkFill<1>(band, fill, bits, stride, width, taken.data(), takenWords);
                else
                    WalkFill<2>(band, fill, bits, stride, width, taken.data(), takenWords);
            }
        });
        if (stopped)
            return false;
        ready = low;
    }

    std::int64_t left = pixels - reachable;
    for (const TopmostBand &band : walks)
        left += band.open;
    if (first == 0 || left == 0)
        return true;
    // Pixels no grain of the run took show the fills beneath.
    if (!PaintFillsWith(beneath, fills.first(first), generators, false, cancel))
        return false;
    for (int y = 0; y < height; ++y) {
        QRgb *const to = reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride);
        const QRgb *const from = reinterpret_cast<const QRgb *>(beneath.constScanLine(y));
        const std::uint64_t *const row = taken.data() + std::size_t(y) * takenWords;
        for (int x = 0; x < width; ++x)
            if (!(row[x / 64] >> (x % 64) & 1u))
                to[x] = from[x];
    }
    return true;
}

// Paints the fills in order, each fill's grains in the order its generator draws them. A
// picture with enough grains is stamped in horizontal bands side by side: the grains are drawn
// first (each fill's by its own generator, so fills are drawn side by side too, unless one
// generator serves them all), each into the list of every band it reaches, and then every band
// stamps its lists in the order of the fills and of the draws. A pixel lies in one band only
// and sees the grains that cover it in the same order as one thread would stamp them: the
// pixels are the same for any number of threads and bands.
template<class Random>
bool PaintFillsWith(QImage &target, std::span<const FillGrains> allFills, Random *const *allGenerators,
                    bool sharedGenerator, const std::atomic<bool> *cancel)
{
    // Indexed images cannot hold an arbitrary colour: the target becomes RGB32 (ARGB32 when
    // it has transparency) with its picture unchanged, and the grains are painted on that.
    if (IsIndexed(target.format()))
        target.convertTo(target.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    // The fills painted in order below: all of them, or those above the fine ones.
    std::span<const FillGrains> fills = allFills;
    Random *const *generators = allGenerators;
    if constexpr (std::is_same_v<Random, GrainRandom>) {
        // Each fill has a generator of its own: the uppermost run of fine fills is walked from
        // its last grain down, over what the fills beneath it paint, and the coarser fills
        // above it are stamped over that in order.
        if (!sharedGenerator && IsDirect32Bit(target.format())) {
            const auto fine = [&](std::size_t f) {
                return fills[f].mask->size <= MaxTopmostSize
                       && GrainPlacer(target.width(), target.height(),
                                      std::max(fills[f].mask->sprites - 1, 1))
                              .combined;
            };
            std::size_t end = fills.size();
            while (end > 0 && !fine(end - 1))
                --end;
            std::size_t first = end;
            while (first > 0 && fine(first - 1))
                --first;
            if (first < end) {
                if (!PaintTopmostFirst(target, fills.first(end), generators, first, cancel))
                    return false;
                fills = fills.subspan(end);
                generators += end;
            }
        }
    }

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
    static_assert(MaxBands >= 2 * MaxRenderThreads);
    const int bands = (height + bandHeight - 1) / bandHeight;
    uchar *const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    // The band of every row a grain may reach, below the picture too (the last band).
    int tallest = 1;
    for (const FillGrains &fill : fills)
        tallest = std::max(tallest, fill.mask->size);
    std::vector<std::int16_t> bandOf(std::size_t(height) + std::size_t(tallest));
    for (std::size_t y = 0; y < bandOf.size(); ++y)
        bandOf[y] = std::int16_t(std::min(int(y) / bandHeight, bands - 1));

    // A round: pieces of consecutive fills, each fill at most once, up to the round's grains;
    // each piece drawn in chunks, in order.
    struct Chunk
    {
        std::size_t fill;
        Random random;    // at the chunk's first number
        int numbers = 0;  // numbers of the generator to take, each accepted one a grain ...
        int grains = 0;   // ... or grains to draw, as many numbers as that takes
        int accepted = 0; // grains drawn
        std::vector<std::vector<std::uint32_t>> perBand;
    };
    const std::int64_t roundGrains = RoundGrainsPerThread * threads;
    std::vector<Chunk> chunks;
    std::size_t used = 0; // chunks of this round
    const auto addChunk = [&](std::size_t fill, const Random &random, int numbers, int grains) -> Chunk & {
        if (used == chunks.size())
            chunks.push_back(Chunk{fill, random, 0, 0, 0, {}});
        Chunk &chunk = chunks[used++];
        chunk.fill = fill;
        chunk.random = random;
        chunk.numbers = numbers;
        chunk.grains = grains;
        chunk.accepted = 0;
        chunk.perBand.resize(std::size_t(bands));
        return chunk;
    };

    const auto draw = [&](Chunk &chunk) {
        const FillJob &job = jobs[chunk.fill];
        const int size = job.mask->size;
        const int expectedGrains = std::max(chunk.numbers, chunk.grains);
        // Room for what a band can expect and far beyond (many standard deviations); a band
        // that still fills up grows.
        const double expected = expectedGrains * std::min(1.0, double(bandHeight + size - 1) / height);
        const auto room = std::size_t(expected + 8 * std::sqrt(expected) + 64);
        std::uint32_t *at[MaxBands];
        std::uint32_t *end[MaxBands];
        for (int b = 0; b < bands; ++b) {
            std::vector<std::uint32_t> &list = chunk.perBand[std::size_t(b)];
            list.resize(room);
            at[b] = list.data();
            end[b] = list.data() + list.size();
        }
        // A number goes to each band at most once: with `SortBlock` free places in every list
        // a block of that many numbers needs no check per number.
        const auto makeRoom = [&] {
            for (int b = 0; b < bands; ++b) {
                if (end[b] - at[b] < SortBlock) [[unlikely]] {
                    std::vector<std::uint32_t> &list = chunk.perBand[std::size_t(b)];
                    const auto have = std::size_t(at[b] - list.data());
                    list.resize(std::max(list.size() * 2, have + std::size_t(SortBlock)));
                    at[b] = list.data() + have;
                    end[b] = list.data() + list.size();
                }
            }
        };
        const BandSorter sorter{job.placer.width,           job.placer.height,       bandOf.data(),
                                bandOf.data() + (size - 1), job.placer.combinations, job.placer.threshold};
        // The generator works on a copy on the stack, which the compiler keeps in registers.
        Random random = chunk.random;
        int accepted = 0;
        if (chunk.numbers > 0) {
            for (int n = 0; n < chunk.numbers; n += SortBlock) {
                makeRoom();
                const int block = std::min(SortBlock, chunk.numbers - n);
                accepted += size == 1 ? sorter.numbers<true>(random, block, at)
                                      : sorter.numbers<false>(random, block, at);
            }
        } else {
            while (accepted < chunk.grains) {
                makeRoom();
                const int block = std::min(SortBlock, chunk.grains - accepted);
                if (size == 1)
                    sorter.grains<true>(random, block, at);
                else
                    sorter.grains<false>(random, block, at);
                accepted += block;
            }
        }
        chunk.random = random;
        chunk.accepted = accepted;
        for (int b = 0; b < bands; ++b) {
            std::vector<std::uint32_t> &list = chunk.perBand[std::size_t(b)];
            list.resize(std::size_t(at[b] - list.data()));
        }
    };

    const auto stampRound = [&](const std::vector<std::size_t> &order) {
        ParallelFor(bands, [&](int b) {
            const Band band{bits, stride, width, b * bandHeight, std::min((b + 1) * bandHeight, height)};
            for (const std::size_t c : order) {
                const std::vector<std::uint32_t> &numbers = chunks[c].perBand[std::size_t(b)];
                StampBand(band, jobs[chunks[c].fill], numbers.data(), numbers.size());
            }
        });
    };

    std::size_t fill = 0;
    int drawn = 0; // of the fill `fill`
    while (fill < fills.size()) {
        if (cancelled())
            return false;
        used = 0;
        // The pieces of this round: [first chunk, chunks) each, and whether a tail follows.
        struct PieceChunks
        {
            std::size_t fill;
            std::size_t first;
            std::size_t end;
            int grains;
        };
        std::vector<PieceChunks> pieces;
        for (std::int64_t room = roundGrains; room > 0 && fill < fills.size();) {
            const int left = std::max(fills[fill].count, 0) - drawn;
            const int take = int(std::min<std::int64_t>(left, room));
            PieceChunks piece{fill, used, used, take};
            Random &random = *generators[fill];
            if constexpr (std::is_same_v<Random, GrainRandom>) {
                // Whether a number is taken depends on that number alone, so the grains of
                // `take` numbers are those of consecutive ranges of them, each range drawn by
                // a generator moved ahead to its start; the grains the refused numbers cost
                // are drawn after them, one by one.
                const int ranges = std::clamp(take / ChunkGrains, 1, 4 * threads);
                const int each = take / ranges;
                for (int r = 0; r < ranges; ++r) {
                    Random start = random;
                    start.advance(std::uint64_t(r) * std::uint64_t(each));
                    addChunk(fill, start, r + 1 < ranges ? each : take - each * (ranges - 1), 0);
                }
            } else {
                addChunk(fill, random, 0, take);
            }
            piece.end = used;
            pieces.push_back(piece);
            room -= take;
            drawn += take;
            if (drawn == std::max(fills[fill].count, 0)) {
                ++fill;
                drawn = 0;
            }
        }
        if (sharedGenerator) {
            // One generator: its numbers go to the fills in order.
            for (std::size_t c = 0; c < used; ++c) {
                chunks[c].random = *generators[chunks[c].fill];
                draw(chunks[c]);
                *generators[chunks[c].fill] = chunks[c].random;
            }
        } else {
            ParallelFor(int(used), [&](int c) { draw(chunks[std::size_t(c)]); });
            // What the refused numbers left undrawn of each piece follows its ranges, from the
            // generator at the end of its last range, which is where the fill goes on.
            std::vector<std::size_t> tails;
            for (PieceChunks &piece : pieces) {
                int accepted = 0;
                for (std::size_t c = piece.first; c < piece.end; ++c)
                    accepted += chunks[c].accepted;
                Random after = chunks[piece.end - 1].random;
                if (accepted < piece.grains) {
                    // Chunks of later pieces move up: the tail is stamped right after its piece.
                    Chunk &tail = addChunk(piece.fill, after, 0, piece.grains - accepted);
                    tails.push_back(std::size_t(&tail - chunks.data()));
                    draw(tail);
                    after = tail.random;
                }
                *generators[piece.fill] = after;
            }
            // The stamping order: every piece's ranges, then its tail.
            if (!tails.empty()) {
                std::vector<std::size_t> order;
                std::size_t nextTail = 0;
                for (const PieceChunks &piece : pieces) {
                    for (std::size_t c = piece.first; c < piece.end; ++c)
                        order.push_back(c);
                    if (nextTail < tails.size() && chunks[tails[nextTail]].fill == piece.fill)
                        order.push_back(tails[nextTail++]);
                }
                stampRound(order);
                continue;
            }
        }
        std::vector<std::size_t> order(used);
        for (std::size_t c = 0; c < used; ++c)
            order[c] = c;
        stampRound(order);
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
