// Speed of the sample picture, each case beside the renderer as it was before its last
// speed-up ("before": kept below in a copy of its file reading, seeding and per-row work, with
// today's stamping code, which did not change for the AVX-512 and portable paths):
//   - the heavy design (16 fills at 100 %, ten 10-pixel sprites each) with each stamping path
//     forced: portable, AVX2, AVX-512;
//   - rows that draw (almost) nothing: 16 rows at 0 % and at 1 %, beside a design of no rows,
//     so that one row's fixed cost is (16 rows - no rows) / 16;
//   - 16 fills of the finest sample grain (data/vzory, 4-pixel sprites) at 100 %;
//   - a strip of one 1 x 1 sprite: one fill (the fill dialog's preview) and 16 fills;
//   - 48 fills at 10 %, each with its own pattern file;
//   - the fill dialog's preview, and the heavy design drawn the plain way of the tests'
//     reference.
//
// Run (one core):
//   taskset -c 2 build/dev/bench/bench_render

#include "core/Pantone.h"
#include "core/PatternFolder.h"
#include "render/BmpHeader.h"
#include "render/DesignComposer.h"
#include "render/GrainMask.h"
#include "render/GrainPainter.h"
#include "render/GrainStamp.h"
#include "render/Grafikon.h"
#include "render/RenderThreads.h"
#include "render/StampPath.h"
#include "support/RenderReference.h"
#include "util/KalvenorError.h"
#include "util/NumberText.h"

#include <QBuffer>
#include <QFileInfo>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int PictureSize = 400;
constexpr int SpriteSize = 10;
constexpr int SpritesPerStrip = 10;
constexpr int HeavyFills = 16;
constexpr int DistinctFiles = 48;

// A strip of ten 10 x 10 grains: irregular blobs in dark greys on white, like the shipped ones.
QImage MakeStrip(int seed)
{
    QImage strip(SpriteSize * SpritesPerStrip, SpriteSize, QImage::Format_RGB888);
    strip.fill(Qt::white);
    std::mt19937 random(std::uint32_t(seed) * 7919u + 1u);
    std::uniform_real_distribution<double> radius(2.0, 5.0);
    std::uniform_int_distribution<int> grey(0, 200);
    for (int k = 0; k < SpritesPerStrip; ++k) {
        const double rx = radius(random);
        const double ry = radius(random);
        for (int x = 0; x < SpriteSize; ++x) {
            for (int y = 0; y < SpriteSize; ++y) {
                const double dx = (x - 4.5) / rx;
                const double dy = (y - 4.5) / ry;
                if (dx * dx + dy * dy <= 1.0) {
                    const int g = grey(random);
                    strip.setPixel(k * SpriteSize + x, y, qRgb(g, g, g));
                }
            }
        }
    }
    return strip;
}

QColor FillColor(int i)
{
    return QColor::fromHsv((i * 360) / DistinctFiles, 150 + (i % 16) * 5, 90 + (i % 16) * 9);
}

// A data folder with 48 strips of ten 10-pixel grains, the finest sample strip, a strip of one
// 1 x 1 sprite and a colour list of 48 colours, alive for the run.
class BenchData
{
public:
    BenchData()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("DATA/vzory"));
        m_dataPath = m_dir.filePath(QStringLiteral("DATA")) + QDir::separator();
        CreatePantoneList();
        for (int i = 0; i < DistinctFiles; ++i) {
            const QString name = QStringLiteral("ZRNO %1").arg(i + 1);
            if (!MakeStrip(i).save(patternFile(name), "BMP"))
                std::abort();
            m_stripFiles.append(patternFile(name));
            const QColor color = FillColor(i);
            PantoneList->append(
                TPantoneItem{QStringLiteral("P%1").arg(i),
                             TColorRGB{quint8(color.blue()), quint8(color.green()), quint8(color.red())}});
            m_distinct.append(Row(i, 10, name));
            if (i < HeavyFills)
                m_fills.append(Row(i, 100, name));
        }
        const QString finest = QStringLiteral(KALVENOR_SOURCE_DIR "/data/vzory/ZRNO 1 VELMI JEMNE.bmp");
        if (!QFile::copy(finest, patternFile(QStringLiteral("FINEST"))))
            std::abort();
        QImage dot(1, 1, QImage::Format_RGB888);
        dot.fill(Qt::black);
        if (!dot.save(patternFile(QStringLiteral("DOT")), "BMP"))
            std::abort();
        for (int i = 0; i < HeavyFills; ++i) {
            m_finest.append(Row(i, 100, QStringLiteral("FINEST")));
            m_dots.append(Row(i, 100, QStringLiteral("DOT")));
        }
        if (FindPatternFile(m_dataPath, m_fills.front().SubItems[2]).isEmpty())
            std::abort();
    }
    ~BenchData() { ReleasePantoneList(); }

    const QString &dataPath() const { return m_dataPath; }
    // 16 fills at 100 %, each its own strip of ten 10-pixel sprites.
    const QList<Fill> &fills() const { return m_fills; }
    // 48 fills at 10 %, each its own strip.
    const QList<Fill> &distinct() const { return m_distinct; }
    // 16 fills at 100 % of the finest sample strip.
    const QList<Fill> &finest() const { return m_finest; }
    // 16 fills at 100 % of a strip of one 1 x 1 sprite.
    const QList<Fill> &dots() const { return m_dots; }
    const QString &strip(int i) const { return m_stripFiles[i]; }

private:
    static Fill Row(int index, int percent, const QString &name)
    {
        return Fill{
            QString(), 1, {QString::number(index), QString::number(percent), name, QStringLiteral("0")}};
    }
    QString patternFile(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("DATA/vzory/%1.bmp").arg(name));
    }

    QTemporaryDir m_dir;
    QString m_dataPath;
    QStringList m_stripFiles;
    QList<Fill> m_fills;
    QList<Fill> m_distinct;
    QList<Fill> m_finest;
    QList<Fill> m_dots;
};

BenchData &Data()
{
    static BenchData data;
    return data;
}

const ColorValue BaseColor = MakeColorValue(214, 200, 170);

// ---------------------------------------------------------------------------------------
// The plain way (tests/support/RenderReference, the tests' reference): one pixel at a time
// through QImage::pixel and setPixel, every strip loaded as an image, a 24-bit working bitmap
// copied onto the picture after every fill.

void StraightforwardDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills,
                           const QString &dataPath)
{
    std::seed_seq seed{std::uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count())};
    std::mt19937 random(seed);
    ReferenceCompose(picture, baseColor, fills, dataPath, random);
}

// ---------------------------------------------------------------------------------------
// The renderer before its last speed-up, for the "before" figures of the same run: every row
// looked its pattern file up with three file-system calls, checked it again, read it through
// QFile (seven more), compared it with the 32 strips kept, and seeded a std::mt19937 from the
// clock; every fill was stamped however much the design asked for. Its placement and
// stamping loop are copied here as they were; the stamping functions themselves
// (render/GrainStamp.h) have not changed.

namespace before {

// Whether the copy stamps the portable way even where AVX-512 is there (it knew only those two).
bool g_portable = false;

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

struct GrainPlacer
{
    GrainPlacer(int targetWidth, int targetHeight, int spriteChoices)
        : width(std::uint32_t(targetWidth)),
          height(std::uint32_t(targetHeight)),
          sprites(std::uint32_t(spriteChoices))
    {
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

void PaintGrains(QImage &target, const GrainRender::GrainMask &mask, int count, const QRgb (&colors)[3],
                 std::mt19937 &random)
{
    const int width = target.width();
    const int height = target.height();
    if (GrainRender::IsIndexed(target.format()))
        target.convertTo(target.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);

    const GrainPlacer placer(width, height, std::max(mask.sprites - 1, 1));
    const auto place = [&] {
        PlacedGrain grain;
        placer.place(random, grain, colors);
        return grain;
    };

    if (GrainRender::IsDirect32Bit(target.format())) {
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
        if (GrainRender::HasAvx512() && !g_portable) {
            stampAll([&](QRgb *to, int sprite, int rows, int columns, QRgb color) {
                GrainRender::StampAvx512(to, strideWords, mask.spriteBits(sprite), mask.chunks, rows, columns,
                                         color);
            });
            return;
        }
#endif
        stampAll([&](QRgb *to, int sprite, int rows, int columns, QRgb color) {
            GrainRender::StampPortable(to, strideWords, mask.spriteWords(sprite), mask.size, rows, columns,
                                       color);
        });
        return;
    }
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

QImage DecodeStrip(QIODevice &device)
{
    QImageReader reader(&device, QByteArrayLiteral("bmp"));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        std::abort();
    return image;
}

class StripCache
{
public:
    std::shared_ptr<const GrainRender::GrainMask> find(const QString &file, const QByteArray &bytes)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->file == file && it->bytes == bytes) {
                std::rotate(m_entries.begin(), it, it + 1);
                return m_entries.front().mask;
            }
        }
        return nullptr;
    }

    void store(const QString &file, const QByteArray &bytes,
               std::shared_ptr<const GrainRender::GrainMask> mask)
    {
        std::erase_if(m_entries, [&](const Entry &e) { return e.file == file; });
        m_entries.insert(m_entries.begin(), Entry{file, bytes, std::move(mask)});
        while (m_entries.size() > 32)
            m_entries.pop_back();
    }

private:
    struct Entry
    {
        QString file;
        QByteArray bytes;
        std::shared_ptr<const GrainRender::GrainMask> mask;
    };
    std::vector<Entry> m_entries;
};

std::shared_ptr<const GrainRender::GrainMask> LoadMask(const QString &file)
{
    static StripCache cache;
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = device.readAll();
    device.close();
    if (auto cached = cache.find(file, bytes))
        return cached;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto mask =
        GrainRender::BuildMask(DecodeStrip(buffer), GrainRender::CheckedStripWhite(bytes, file), file);
    cache.store(file, bytes, mask);
    return mask;
}

std::mt19937 ClockSeededRandom()
{
    static std::atomic<std::uint64_t> calls{0};
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::uint64_t z = static_cast<std::uint64_t>(ticks) + 0x9E3779B97F4A7C15u * (calls.fetch_add(1) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return std::mt19937(std::uint32_t(z ^ (z >> 32)));
}

void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath)
{
    picture.fill(QColor::fromRgb(ToQRgb(baseColor)));
    for (const Fill &fill : fills) {
        if (!fill.IsShown() || fill.SubItems.size() < 3)
            continue;
        const std::optional<qint32> index = ParseInteger(fill.SubItems[0]);
        const std::optional<qint32> percent = ParseInteger(fill.SubItems[1]);
        if (!index || !percent)
            continue;
        const QString file = FindPatternFile(dataPath, fill.SubItems[2]);
        if (file.isEmpty() || *percent <= 0 || !QFileInfo(file).isFile())
            continue;
        const std::shared_ptr<const GrainRender::GrainMask> mask = LoadMask(file);
        std::mt19937 random = ClockSeededRandom();
        QRgb colors[3];
        GrainRender::ShadeColors(GetPantoneColor(*index), colors);
        for (QRgb &shade : colors)
            if (shade == qRgb(255, 255, 255))
                shade = ToQRgb(baseColor);
        const int count =
            GrainCount(picture.size(), QSize(mask->stripWidth, mask->stripHeight), std::min(*percent, 100));
        if (mask->sprites > 0 && count > 0)
            before::PaintGrains(picture, *mask, count, colors, random);
    }
}

} // namespace before

// ---------------------------------------------------------------------------------------

using GrainRender::StampPath;

// Stamps with one path for the life of a benchmark, and the best one again after it.
class ForcedPath
{
public:
    explicit ForcedPath(StampPath path)
        : m_ok(GrainRender::UseStampPath(path))
    {}
    ~ForcedPath() { GrainRender::UseStampPath(GrainRender::BestStampPath()); }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

template<class Compose>
void DrawDesign(benchmark::State &state, const QList<Fill> &fills, Compose compose)
{
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    for (auto _ : state) {
        compose(picture, BaseColor, fills, Data().dataPath());
        benchmark::DoNotOptimize(picture.constBits());
        benchmark::ClobberMemory();
    }
}

void Now(benchmark::State &state, const QList<Fill> &fills)
{
    DrawDesign(state, fills, [](QImage &picture, ColorValue base, const QList<Fill> &f, const QString &data) {
        ComposeDesign(picture, base, f, data);
    });
}

void Before(benchmark::State &state, const QList<Fill> &fills)
{
    DrawDesign(state, fills, before::ComposeDesign);
}

// The main window's picture of sixteen shown fills at 100 %, with the stamping path of the
// argument (0 portable, 1 AVX2, 2 AVX-512); a path this processor lacks is skipped.
void WithPath(benchmark::State &state, void (*draw)(benchmark::State &, const QList<Fill> &))
{
    const auto path = StampPath(state.range(0));
    const ForcedPath forced(path);
    if (!forced.ok()) {
        state.SkipWithError("this processor or build has no such stamping path");
        return;
    }
    state.SetLabel(GrainRender::StampPathName(path));
    draw(state, Data().fills());
}

void BM_HeavyDesign(benchmark::State &state)
{
    WithPath(state, Now);
}

// Before, there were two paths: AVX-512 and portable.
void BM_HeavyDesignBefore(benchmark::State &state)
{
    const auto path = StampPath(state.range(0));
    if (!GrainRender::StampPathAvailable(path)) {
        state.SkipWithError("this processor or build has no such stamping path");
        return;
    }
    state.SetLabel(GrainRender::StampPathName(path));
    before::g_portable = path == StampPath::Portable;
    Before(state, Data().fills());
    before::g_portable = false;
}

void BM_HeavyDesignStraightforward(benchmark::State &state)
{
    DrawDesign(state, Data().fills(), StraightforwardDesign);
}

// The fixed cost of rows: 16 rows at the argument's percent (or no rows at all for -1);
// one row's is (16 rows - no rows) / 16.
QList<Fill> Rows(int percent)
{
    QList<Fill> fills = Data().fills();
    if (percent < 0)
        fills.clear();
    for (Fill &fill : fills)
        fill.SubItems[1] = QString::number(percent);
    return fills;
}

void BM_Rows(benchmark::State &state)
{
    Now(state, Rows(int(state.range(0))));
}

void BM_RowsBefore(benchmark::State &state)
{
    Before(state, Rows(int(state.range(0))));
}

// 16 fills of the finest sample grain at 100 %: 10 000 grains each.
void BM_FinestGrain(benchmark::State &state)
{
    Now(state, Data().finest());
}

void BM_FinestGrainBefore(benchmark::State &state)
{
    Before(state, Data().finest());
}

// A strip of one 1 x 1 sprite at 100 %: 1.6 million grains a fill; one fill, then 16.
void BM_DotStrip(benchmark::State &state)
{
    Now(state, Data().dots().mid(0, int(state.range(0))));
}

void BM_DotStripBefore(benchmark::State &state)
{
    Before(state, Data().dots().mid(0, int(state.range(0))));
}

// 48 fills at 10 %, each with its own pattern file.
void BM_DistinctFiles(benchmark::State &state)
{
    Now(state, Data().distinct());
}

void BM_DistinctFilesBefore(benchmark::State &state)
{
    Before(state, Data().distinct());
}

// The fill dialog's preview: background, then one fill at 100 %.
void BM_Preview(benchmark::State &state)
{
    const QString strip = Data().strip(0);
    const QColor background = QColor::fromRgb(ToQRgb(BaseColor));
    const ColorValue color = GetPantoneColor(3);
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    for (auto _ : state) {
        picture.fill(background);
        ScatterGrains(picture, 100, strip, color);
        benchmark::DoNotOptimize(picture.constBits());
        benchmark::ClobberMemory();
    }
}

// Where the time of one row goes.

// Seeding a generator from the clock and its first number, as every fill pays.
void BM_ClockSeeding(benchmark::State &state)
{
    for (auto _ : state) {
        GrainRandom random = ClockSeededRandom();
        benchmark::DoNotOptimize(random());
    }
}

void BM_ClockSeedingBefore(benchmark::State &state)
{
    for (auto _ : state) {
        std::mt19937 random = before::ClockSeededRandom();
        benchmark::DoNotOptimize(random());
    }
}

// Decoding a strip from its file and making its mask, as a row pays when its strip is not
// kept.
void BM_StripDecode(benchmark::State &state)
{
    const QString strip = Data().strip(0);
    for (auto _ : state) {
        QImageReader reader(strip, "bmp");
        auto mask = GrainRender::BuildMask(reader.read(), qRgb(255, 255, 255) & 0xFFFFFFu, strip);
        benchmark::DoNotOptimize(mask.get());
    }
}

// ---------------------------------------------------------------------------------------
// The worst designs, wall time, with the threads of the argument (1: one thread, the baseline
// in the same run).

// Pattern files of their own, made once: 300 strips of ten 10-pixel sprites followed by 64 MiB
// (holes: no disk is used, every byte reads as zero), the same strips without them, and a
// strip of 250 000 x 16 pixels.
class WorstData
{
public:
    WorstData()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("DATA/vzory"));
        m_dataPath = m_dir.filePath(QStringLiteral("DATA")) + QDir::separator();
        for (int i = 0; i < MaxFills; ++i) {
            const QImage strip = MakeStrip(i % DistinctFiles);
            const QString clean = QStringLiteral("CLEAN %1").arg(i);
            const QString padded = QStringLiteral("PADDED %1").arg(i);
            if (!strip.save(file(clean), "BMP") || !strip.save(file(padded), "BMP"))
                std::abort();
            QFile grow(file(padded));
            if (!grow.resize(grow.size() + (qint64(64) << 20)))
                std::abort();
            m_clean.append(Row(i % DistinctFiles, 100, clean));
            m_padded.append(Row(i % DistinctFiles, 100, padded));
            m_dots.append(Row(i % DistinctFiles, 100, QStringLiteral("DOT")));
            m_huge.append(Row(i % DistinctFiles, 100, QStringLiteral("HUGE")));
            m_blocks.append(Row(i % DistinctFiles, 100, QStringLiteral("BLOCK")));
        }
        QImage dot(1, 1, QImage::Format_RGB888);
        dot.fill(Qt::black);
        QImage huge(250'000, 16, QImage::Format_RGB888);
        huge.fill(Qt::white);
        QImage block(3, 3, QImage::Format_RGB888);
        block.fill(Qt::black);
        if (!dot.save(file(QStringLiteral("DOT")), "BMP") || !huge.save(file(QStringLiteral("HUGE")), "BMP")
            || !block.save(file(QStringLiteral("BLOCK")), "BMP"))
            std::abort();
    }

    static constexpr int MaxFills = 300;
    const QString &dataPath() const { return m_dataPath; }
    QList<Fill> clean(int n) const { return m_clean.mid(0, n); }
    QList<Fill> padded(int n) const { return m_padded.mid(0, n); }
    QList<Fill> dots(int n) const { return m_dots.mid(0, n); }
    QList<Fill> huge(int n) const { return m_huge.mid(0, n); }
    QList<Fill> blocks(int n) const { return m_blocks.mid(0, n); }

private:
    static Fill Row(int index, int percent, const QString &name)
    {
        return Fill{
            QString(), 1, {QString::number(index), QString::number(percent), name, QStringLiteral("0")}};
    }
    QString file(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("DATA/vzory/%1.bmp").arg(name));
    }

    QTemporaryDir m_dir;
    QString m_dataPath;
    QList<Fill> m_clean, m_padded, m_dots, m_huge, m_blocks;
};

WorstData &Worst()
{
    static WorstData data;
    return data;
}

// Draws `fills` with state.range(0) threads; a refused strip counts as drawn (its message).
void DrawWorst(benchmark::State &state, const QList<Fill> &fills)
{
    Data(); // the colour list
    GrainRender::UseRenderThreads(int(state.range(0)));
    state.SetLabel(std::to_string(GrainRender::RenderThreads()) + " threads, "
                   + GrainRender::StampPathName(GrainRender::CurrentStampPath()));
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    int refused = 0;
    for (auto _ : state) {
        try {
            ComposeDesign(picture, BaseColor, fills, Worst().dataPath());
        } catch (const KalvenorError &) {
            ++refused;
        }
        benchmark::DoNotOptimize(picture.constBits());
        benchmark::ClobberMemory();
    }
    state.counters["refused"] = refused;
    GrainRender::UseRenderThreads(0);
}

// 16 and 300 fills of a strip of one 1 x 1 sprite at 100 %: 1.6 million grains a fill.
void BM_WorstDots(benchmark::State &state)
{
    DrawWorst(state, Worst().dots(int(state.range(1))));
}

// The same dot fills under one fill of ten 10-pixel sprites: the fine fills are not the top ones.
void BM_WorstDotsUnderCoarse(benchmark::State &state)
{
    QList<Fill> fills = Worst().dots(int(state.range(1)));
    fills.append(Worst().clean(1));
    DrawWorst(state, fills);
}

// 16 and 300 fills of a strip of one solid 3 x 3 sprite at 100 %: 177 777 grains a fill, every
// one stamped, as no fill hides another entirely (only grains of 1 x 1 and 2 x 2 sprites are
// drawn from the top fill down).
void BM_WorstBlocks(benchmark::State &state)
{
    DrawWorst(state, Worst().blocks(int(state.range(1))));
}

// Strips followed by 64 MiB, against the same strips without them.
void BM_WorstPadded(benchmark::State &state)
{
    DrawWorst(state, Worst().padded(int(state.range(1))));
}
void BM_WorstPaddedClean(benchmark::State &state)
{
    DrawWorst(state, Worst().clean(int(state.range(1))));
}

// 16 fills of a strip of 250 000 x 16 pixels: refused before it is decoded.
void BM_WorstHuge(benchmark::State &state)
{
    DrawWorst(state, Worst().huge(int(state.range(1))));
}

void WorstCases(benchmark::internal::Benchmark *b)
{
    b->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    for (const int threads : {1, 4})
        for (const int fills : {16, 300})
            b->Args({threads, fills});
}

void Aggregated(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
}

void Paths(benchmark::internal::Benchmark *b)
{
    b->Arg(int(StampPath::Portable))->Arg(int(StampPath::Avx2))->Arg(int(StampPath::Avx512));
}

void BeforePaths(benchmark::internal::Benchmark *b)
{
    b->Arg(int(StampPath::Portable))->Arg(int(StampPath::Avx512));
}

void RowCases(benchmark::internal::Benchmark *b)
{
    b->Arg(-1)->Arg(0)->Arg(1);
}

void DotCases(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Arg(HeavyFills);
}

BENCHMARK(BM_HeavyDesign)->Apply(Paths)->Apply(Aggregated);
BENCHMARK(BM_HeavyDesignBefore)->Apply(BeforePaths)->Apply(Aggregated);
BENCHMARK(BM_HeavyDesignStraightforward)->Apply(Aggregated);
BENCHMARK(BM_Rows)->Apply(RowCases)->Apply(Aggregated);
BENCHMARK(BM_RowsBefore)->Apply(RowCases)->Apply(Aggregated);
BENCHMARK(BM_FinestGrain)->Apply(Aggregated);
BENCHMARK(BM_FinestGrainBefore)->Apply(Aggregated);
BENCHMARK(BM_DotStrip)->Apply(DotCases)->Apply(Aggregated);
BENCHMARK(BM_DotStripBefore)->Apply(DotCases)->Apply(Aggregated);
BENCHMARK(BM_DistinctFiles)->Apply(Aggregated);
BENCHMARK(BM_DistinctFilesBefore)->Apply(Aggregated);
BENCHMARK(BM_Preview)->Apply(Aggregated);
BENCHMARK(BM_ClockSeeding)->Apply(Aggregated);
BENCHMARK(BM_ClockSeedingBefore)->Apply(Aggregated);
BENCHMARK(BM_StripDecode)->Apply(Aggregated);
BENCHMARK(BM_WorstDots)->Apply(WorstCases)->Iterations(1);
BENCHMARK(BM_WorstDotsUnderCoarse)->Apply(WorstCases)->Iterations(1);
BENCHMARK(BM_WorstBlocks)->Apply(WorstCases)->Iterations(1);
BENCHMARK(BM_WorstPadded)->Apply(WorstCases);
BENCHMARK(BM_WorstPaddedClean)->Apply(WorstCases);
BENCHMARK(BM_WorstHuge)->Apply(WorstCases);

} // namespace

BENCHMARK_MAIN();
