// make-grain-patterns: draws the grain-pattern strips that ship in data/vzory.
//
// Usage:   make-grain-patterns <output folder>
// Example: <build>/tools/make-grain-patterns/make-grain-patterns data/vzory
//
// Writes one 24-bit Windows bitmap per grain size, named "ZRNO <n> <SIZE>.bmp" so that the names
// sort from fine to coarse. A strip is ten square sprites of H x H pixels side by side (width
// 10 H) on pure white; each sprite holds one crushed-stone grain, an irregular polygon filled
// without antialiasing, because the renderer takes every pixel that is not exactly white as
// grain and paints it in one solid shade. Every grain size has its own fixed seed, so a run
// remakes the same files; change a seed or the table below to get other shapes.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

struct GrainSize
{
    const char *fileName;
    int spriteSize;
    std::uint32_t seed;
};

// Sizes picked so that the renderer's grain count, which drops remainders, still gives close to
// the asked coverage (H = 24 would lose more than a quarter of it, H > 40 paints nothing).
constexpr std::array<GrainSize, 5> GrainSizes{{
    {"ZRNO 1 VELMI JEMNE", 4, 1101},
    {"ZRNO 2 JEMNE", 8, 2203},
    {"ZRNO 3 STREDNI", 12, 3307},
    {"ZRNO 4 HRUBE", 20, 4409},
    {"ZRNO 5 VELMI HRUBE", 28, 5501},
}};

constexpr int SpritesPerStrip = 10;
constexpr int AttemptsPerSprite = 20000;
const QRgb Background = qRgb(255, 255, 255);
const QRgb Grain = qRgb(0, 0, 0);

// The standard fixes mt19937's output but not the distributions built on it; mapping the raw
// output ourselves keeps the files identical whatever the standard library.
class Dice
{
public:
    explicit Dice(std::uint32_t seed)
        : engine(seed)
    {}

    double uniform(double low, double high)
    {
        return low + (high - low) * static_cast<double>(engine() >> 8) / 16777216.0;
    }

    int integer(int low, int high)
    {
        const int value = low + static_cast<int>(uniform(0.0, high - low + 1.0));
        return std::min(value, high);
    }

private:
    std::mt19937 engine;
};

using Mask = std::vector<bool>;

QPolygonF GrainOutline(Dice &dice, int size)
{
    const int corners = size <= 4 ? dice.integer(4, 6) : dice.integer(5, 9);
    const double step = 2.0 * std::numbers::pi / corners;
    const double start = dice.uniform(0.0, 2.0 * std::numbers::pi);
    // Crushed grains are seldom round: stretch along a random axis, keeping the area.
    const double stretch = std::sqrt(dice.uniform(1.0, 1.8));
    const double axis = dice.uniform(0.0, std::numbers::pi);
    const double radius = size / 2.0;

    QPolygonF outline;
    for (int i = 0; i < corners; ++i) {
        // Jitter stays below half a step, so the corners keep their order and the outline
        // never crosses itself.
        const double angle = start + (i + dice.uniform(-0.4, 0.4)) * step;
        const double r = radius * dice.uniform(0.5, 1.0);
        const double x = r * std::cos(angle) * stretch;
        const double y = r * std::sin(angle) / stretch;
        outline << QPointF(x * std::cos(axis) - y * std::sin(axis), x * std::sin(axis) + y * std::cos(axis));
    }

    // Fit into the cell without clipping (clipping would leave straight cuts along the border),
    // then shift it a little off centre.
    const QRectF bounds = outline.boundingRect();
    const double scale = std::min(1.0, size / std::max(bounds.width(), bounds.height()));
    QPolygonF placed;
    for (const QPointF &corner : outline)
        placed << (corner - bounds.center()) * scale;
    const QRectF fitted = placed.boundingRect();
    const double slackX = (size - fitted.width()) / 2.0;
    const double slackY = (size - fitted.height()) / 2.0;
    const QPointF offset(size / 2.0 + dice.uniform(-slackX, slackX),
                         size / 2.0 + dice.uniform(-slackY, slackY));
    placed.translate(offset);
    return placed;
}

Mask Rasterise(const QPolygonF &outline, int size)
{
    QImage cell(size, size, QImage::Format_RGB32);
    cell.fill(Background);
    {
        QPainter painter(&cell);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(Grain));
        painter.drawPolygon(outline);
    }
    Mask mask(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            mask[static_cast<std::size_t>(y * size + x)] = cell.pixel(x, y) != Background;
    return mask;
}

// Marks every cell 4-connected to the seeds whose mask value equals `value`.
std::vector<bool> Reach(const Mask &mask, int size, bool value, std::vector<int> seeds)
{
    std::vector<bool> seen(mask.size());
    for (int seed : seeds)
        seen[static_cast<std::size_t>(seed)] = true;
    while (!seeds.empty()) {
        const int at = seeds.back();
        seeds.pop_back();
        const int x = at % size;
        const int y = at / size;
        const std::array<std::array<int, 2>, 4> neighbours{{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
        for (const auto &[nx, ny] : neighbours) {
            if (nx < 0 || ny < 0 || nx >= size || ny >= size)
                continue;
            const auto index = static_cast<std::size_t>(ny * size + nx);
            if (!seen[index] && mask[index] == value) {
                seen[index] = true;
                seeds.push_back(ny * size + nx);
            }
        }
    }
    return seen;
}

// A grain has no holes: background that the cell's border cannot reach becomes grain.
void FillHoles(Mask &mask, int size)
{
    std::vector<int> border;
    for (int i = 0; i < size; ++i) {
        for (int at : {i, (size - 1) * size + i, i * size, i * size + size - 1}) {
            if (!mask[static_cast<std::size_t>(at)])
                border.push_back(at);
        }
    }
    const std::vector<bool> outside = Reach(mask, size, false, border);
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (!mask[i] && !outside[i])
            mask[i] = true;
}

// Sharp corners rasterise into one-pixel spurs and notches that read as noise, not as facets:
// drop grain pixels that hang on by one side and fill background pixels enclosed on three.
void SmoothOutline(Mask &mask, int size)
{
    for (int pass = 0; pass < 3; ++pass) {
        Mask next = mask;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                int neighbours = 0;
                for (const auto &[nx, ny] :
                     std::array<std::array<int, 2>, 4>{{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}})
                    if (nx >= 0 && ny >= 0 && nx < size && ny < size
                        && mask[static_cast<std::size_t>(ny * size + nx)])
                        ++neighbours;
                const auto index = static_cast<std::size_t>(y * size + x);
                if (mask[index] && neighbours < 2)
                    next[index] = false;
                else if (!mask[index] && neighbours >= 3)
                    next[index] = true;
            }
        }
        if (next == mask)
            return;
        mask = std::move(next);
    }
}

bool IsGoodGrain(const Mask &mask, int size)
{
    const auto count = std::count(mask.begin(), mask.end(), true);
    const double share = static_cast<double>(count) / static_cast<double>(mask.size());
    if (share < 0.33 || share > 0.72)
        return false;

    // One piece: every grain pixel reachable from the first one.
    const auto first = static_cast<int>(std::find(mask.begin(), mask.end(), true) - mask.begin());
    const std::vector<bool> piece = Reach(mask, size, true, {first});
    if (std::count(piece.begin(), piece.end(), true) != count)
        return false;

    // Touching every border would make the stamped grains read as squares.
    bool top = false, bottom = false, left = false, right = false;
    for (int i = 0; i < size; ++i) {
        top = top || mask[static_cast<std::size_t>(i)];
        bottom = bottom || mask[static_cast<std::size_t>((size - 1) * size + i)];
        left = left || mask[static_cast<std::size_t>(i * size)];
        right = right || mask[static_cast<std::size_t>(i * size + size - 1)];
    }
    return !(top && bottom && left && right);
}

bool DrawStrip(const GrainSize &grainSize, QImage &strip)
{
    const int size = grainSize.spriteSize;
    Dice dice(grainSize.seed);
    strip = QImage(SpritesPerStrip * size, size, QImage::Format_RGB32);
    strip.fill(Background);

    std::vector<Mask> made;
    for (int sprite = 0; sprite < SpritesPerStrip; ++sprite) {
        bool placed = false;
        for (int attempt = 0; attempt < AttemptsPerSprite && !placed; ++attempt) {
            Mask mask = Rasterise(GrainOutline(dice, size), size);
            if (size >= 8)
                SmoothOutline(mask, size);
            FillHoles(mask, size);
            if (!IsGoodGrain(mask, size) || std::find(made.begin(), made.end(), mask) != made.end())
                continue;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (mask[static_cast<std::size_t>(y * size + x)])
                        strip.setPixel(sprite * size + x, y, Grain);
            made.push_back(std::move(mask));
            placed = true;
        }
        if (!placed)
            return false;
    }
    return true;
}

bool WriteBitmap(const QImage &strip, const QString &path)
{
    // Qt writes 32-bit images as 24-bit BMP (BITMAPINFOHEADER), which any loader reads.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && strip.save(&file, "BMP") && file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: make-grain-patterns <output folder>\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "Cannot create the folder %s\n", qPrintable(folder.path()));
        return 1;
    }

    for (const GrainSize &grainSize : GrainSizes) {
        QImage strip;
        const QString path =
            folder.filePath(QString::fromLatin1(grainSize.fileName) + QStringLiteral(".bmp"));
        if (!DrawStrip(grainSize, strip)) {
            std::fprintf(stderr, "No usable grain shapes for %s\n", grainSize.fileName);
            return 1;
        }
        if (!WriteBitmap(strip, path)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s: %d x %d, sprites %d x %d\n", qPrintable(path), strip.width(), strip.height(),
                    grainSize.spriteSize, grainSize.spriteSize);
    }
    return 0;
}
