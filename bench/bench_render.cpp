// Speed of the sample picture: the fill dialog's preview (one fill), a heavy design of sixteen
// fills as the main window draws it, and, for comparison, the same design drawn the plain way:
// one pixel at a time through QImage::pixel / setPixel, every strip loaded as an image, the
// working bitmap copied onto the picture after every fill. The other benchmarks show where
// the time of one call goes.
//
// Run (Release build, one core):
//   taskset -c 2 ./bench_render --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "core/Pantone.h"
#include "core/PatternFolder.h"
#include "render/DesignComposer.h"
#include "render/Grafikon.h"
#include "util/NumberText.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int PictureSize = 400;
constexpr int SpriteSize = 10;
constexpr int SpritesPerStrip = 10;
constexpr int HeavyFills = 16;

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

// A data folder with sixteen strips and a colour list of sixteen colours, alive for the run.
class BenchData
{
public:
    BenchData()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("DATA/vzory"));
        m_dataPath = m_dir.filePath(QStringLiteral("DATA")) + QDir::separator();
        CreatePantoneList();
        for (int i = 0; i < HeavyFills; ++i) {
            const QString name = QStringLiteral("ZRNO %1").arg(i + 1);
            const QString file = m_dir.filePath(QStringLiteral("DATA/vzory/%1.bmp").arg(name));
            if (!MakeStrip(i).save(file, "BMP"))
                std::abort();
            m_stripFiles.append(file);
            const QColor color = QColor::fromHsv((i * 360) / HeavyFills, 150 + i * 5, 90 + i * 9);
            PantoneList->append(TPantoneItem{QStringLiteral("P%1").arg(i),
                                             TColorRGB{quint8(color.blue()), quint8(color.green()),
                                                       quint8(color.red())}});
            m_fills.append(DesignFill{true, {QString::number(i), QStringLiteral("100"), name,
                                             QStringLiteral("0")}});
        }
        if (FindPatternFile(m_dataPath, m_fills.front().subItems[2]).isEmpty())
            std::abort();
    }
    ~BenchData() { ReleasePantoneList(); }

    const QString &dataPath() const { return m_dataPath; }
    const QList<DesignFill> &fills() const { return m_fills; }
    const QString &strip(int i) const { return m_stripFiles[i]; }

private:
    QTemporaryDir m_dir;
    QString m_dataPath;
    QStringList m_stripFiles;
    QList<DesignFill> m_fills;
};

BenchData &Data()
{
    static BenchData data;
    return data;
}

const ColorValue BaseColor = MakeColorValue(214, 200, 170);

// ---------------------------------------------------------------------------------------
// The plain way, kept here only to measure against.

void StraightforwardScatter(QImage &target, int percent, const QString &patternFile, ColorValue color)
{
    if (percent <= 0 || !QFile::exists(patternFile))
        return;
    QImage strip;
    if (!strip.load(patternFile, "BMP"))
        std::abort();
    const int h = strip.height();
    const int n = strip.width() / h;
    const int count = target.width() * target.height() / (strip.width() * strip.height()) / 10 * percent;
    const GrainShades shades = GrainShadesOf(color);
    const QRgb colors[3] = {ToQRgb(shades.lighter), ToQRgb(shades.base), ToQRgb(shades.darker)};
    std::seed_seq seed{std::uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count())};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pickX(0, target.width() - 1);
    std::uniform_int_distribution<int> pickY(0, target.height() - 1);
    std::uniform_int_distribution<int> pickSprite(0, std::max(n - 2, 0));
    std::uniform_int_distribution<int> pickShade(0, 2);
    for (int c = 0; c < count; ++c) {
        const int x = pickX(random);
        const int y = pickY(random);
        const int k = pickSprite(random);
        const QRgb shade = colors[pickShade(random)];
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < h; ++j)
                if ((strip.pixel(k * h + i, j) & 0xFFFFFFu) != 0xFFFFFFu && x + i < target.width()
                    && y + j < target.height())
                    target.setPixel(x + i, y + j, shade);
    }
}

void StraightforwardDesign(QImage &picture, ColorValue baseColor, const QList<DesignFill> &fills,
                           const QString &dataPath)
{
    const QRgb base = ToQRgb(baseColor);
    picture.fill(base);
    // RGB32 like the fast path's, so that the comparison measures the method, not the format.
    QImage working(picture.size(), QImage::Format_RGB32);
    working.fill(Qt::white);
    for (const DesignFill &fill : fills) {
        if (!fill.shown)
            continue;
        const QString file = dataPath + QStringLiteral("vzory") + QDir::separator() + fill.subItems[2]
                             + QStringLiteral(".bmp");
        const ColorValue color = GetPantoneColor(ParseInteger(fill.subItems[0]).value_or(-1));
        const int percent = ParseInteger(fill.subItems[1]).value_or(0);
        if (!QFile::exists(file))
            continue;
        StraightforwardScatter(working, percent, file, color);
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y) {
                const QRgb pixel = working.pixel(x, y);
                picture.setPixel(x, y, (pixel & 0xFFFFFFu) == 0xFFFFFFu ? base : pixel);
            }
    }
}

// ---------------------------------------------------------------------------------------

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

// The main window's picture of sixteen shown fills at 100 %.
void BM_HeavyDesign(benchmark::State &state)
{
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    for (auto _ : state) {
        ComposeDesign(picture, BaseColor, Data().fills(), Data().dataPath());
        benchmark::DoNotOptimize(picture.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_HeavyDesignStraightforward(benchmark::State &state)
{
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    for (auto _ : state) {
        StraightforwardDesign(picture, BaseColor, Data().fills(), Data().dataPath());
        benchmark::DoNotOptimize(picture.constBits());
        benchmark::ClobberMemory();
    }
}

// Where the time of one scatter call goes.

// One call that stamps only 16 grains: the fixed cost of a call (file check, reading the
// strip, finding its mask, seeding).
void BM_ScatterCallOverhead(benchmark::State &state)
{
    const QString strip = Data().strip(0);
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (auto _ : state) {
        ScatterGrains(picture, 1, strip, MakeColorValue(10, 20, 30));
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// Reading the strip's bytes, as every call does.
void BM_StripFileRead(benchmark::State &state)
{
    const QString strip = Data().strip(0);
    for (auto _ : state) {
        QFile file(strip);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
}

// Decoding the strip from its file, as every call would without the mask cache.
void BM_StripDecode(benchmark::State &state)
{
    const QString strip = Data().strip(0);
    for (auto _ : state) {
        QImageReader reader(strip, "bmp");
        QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Seeding a generator from the clock and its first number (the engine's first twist), as
// every call pays.
void BM_ClockSeeding(benchmark::State &state)
{
    for (auto _ : state) {
        std::mt19937 random = ClockSeededRandom();
        benchmark::DoNotOptimize(random());
    }
}

// The fixed part of the picture: the base colour and one row that draws no grain.
void BM_DesignNoFills(benchmark::State &state)
{
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    QList<DesignFill> fills = Data().fills();
    fills.resize(1); // one fill at 0 %
    fills[0].subItems[1] = QStringLiteral("0");
    for (auto _ : state) {
        ComposeDesign(picture, BaseColor, fills, Data().dataPath());
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// Sixteen fills of 16 grains each: what the rows cost besides their grains.
void BM_DesignRowOverhead(benchmark::State &state)
{
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    QList<DesignFill> fills = Data().fills();
    for (DesignFill &fill : fills)
        fill.subItems[1] = QStringLiteral("1");
    for (auto _ : state) {
        ComposeDesign(picture, BaseColor, fills, Data().dataPath());
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void Aggregated(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Preview)->Apply(Aggregated);
BENCHMARK(BM_HeavyDesign)->Apply(Aggregated);
BENCHMARK(BM_HeavyDesignStraightforward)->Apply(Aggregated);
BENCHMARK(BM_ScatterCallOverhead)->Apply(Aggregated);
BENCHMARK(BM_StripFileRead)->Apply(Aggregated);
BENCHMARK(BM_StripDecode)->Apply(Aggregated);
BENCHMARK(BM_ClockSeeding)->Apply(Aggregated);
BENCHMARK(BM_DesignNoFills)->Apply(Aggregated);
BENCHMARK(BM_DesignRowOverhead)->Apply(Aggregated);

} // namespace

BENCHMARK_MAIN();
