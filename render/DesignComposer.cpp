#include "render/DesignComposer.h"

#include "core/Pantone.h"
#include "core/PatternFolder.h"
#include "render/GrainPainter.h"
#include "render/Grafikon.h"
#include "render/StripCache.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace GrainRender;

// What one fill row asks the picture to draw, or nothing when the row cannot be drawn.
struct DrawableFill
{
    QString grainName;
    int percent = 0;
    ColorValue color = 0;
};

std::optional<DrawableFill> DrawableFillOf(const Fill &fill, const ColorValue *knownColor)
{
    if (!fill.IsShown())
        return std::nullopt;
    const FillValues values = fill.Values();
    // Fills come from design files too; one whose numbers are not numbers is left out rather
    // than drawn with a guessed colour or coverage.
    if (!values.HasPatternValues() || *values.Coverage <= 0)
        return std::nullopt;
    DrawableFill drawable;
    drawable.grainName = *values.Grain;
    // The fill dialog holds a coverage within 0 ... 100 and loads a larger one as 100; a fill
    // from a file with an absurd coverage would otherwise keep the window busy for minutes.
    drawable.percent = std::min(*values.Coverage, 100);
    drawable.color = knownColor ? *knownColor : GetPantoneColor(*values.PantoneIndex);
    return drawable;
}

// A fill ready to be stamped: its strip read, its grains counted, its shades made.
struct PreparedFill
{
    std::shared_ptr<const GrainMask> mask;
    int count = 0;
    int row = 0; // its place in the list of rows
    QRgb colors[3] = {};
};

// The strips of one picture, each read once however many rows use it; a strip changed on
// disk is seen at the next picture.
class PictureStrips
{
public:
    explicit PictureStrips(const QString &dataPath)
        : m_dataPath(dataPath)
    {}

    // The strip of the grain name, null when the pattern folder has no such file.
    std::shared_ptr<const GrainMask> strip(const QString &grainName)
    {
        if (const auto known = m_byName.constFind(grainName); known != m_byName.cend())
            return *known;
        std::shared_ptr<const GrainMask> mask = find(grainName);
        m_byName.insert(grainName, mask);
        return mask;
    }

private:
    std::shared_ptr<const GrainMask> find(const QString &grainName) const
    {
        // The name as it stands first; a search of the folder ignoring the letter case only
        // when no such file is there.
        const QString path = PatternFilePath(m_dataPath, grainName);
        if (path.isEmpty())
            return nullptr;
        if (auto mask = LoadMask(path))
            return mask;
        const QString found = FindPatternFile(m_dataPath, grainName);
        if (found.isEmpty() || found == path)
            return nullptr;
        return LoadMask(found);
    }

    QString m_dataPath;
    QHash<QString, std::shared_ptr<const GrainMask>> m_byName;
};

} // namespace

namespace {

bool Compose(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
             std::mt19937 *random, const FillSeeds *seeds, const QList<ColorValue> *colors,
             const std::atomic<bool> *cancel)
{
    // An indexed picture cannot take arbitrary grain colours; it becomes RGB32, as the window's
    // picture is anyway.
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB
        || picture.format() == QImage::Format_Indexed8)
        picture.convertTo(QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(ToQRgb(baseColor)));

    // First every drawn row's strip and grain count, up to a strip that cannot be read: that
    // row ends the drawing with its error, after the rows before it are drawn.
    std::vector<PreparedFill> prepared;
    std::exception_ptr failure;
    PictureStrips strips(dataPath);
    try {
        for (const Fill &fill : fills) {
            const qsizetype row = &fill - fills.constData();
            const std::optional<DrawableFill> drawable =
                DrawableFillOf(fill, colors && row < colors->size() ? &colors->at(row) : nullptr);
            if (!drawable)
                continue;
            std::shared_ptr<const GrainMask> mask = strips.strip(drawable->grainName);
            if (!mask || mask->sprites <= 0)
                continue;
            const int count =
                GrainCount(picture.size(), QSize(mask->stripWidth, mask->stripHeight), drawable->percent);
            if (count <= 0)
                continue;
            PreparedFill &next = prepared.emplace_back();
            next.row = int(row);
            next.mask = std::move(mask);
            next.count = count;
            // The grains go straight onto the picture, each fill over the ones before it. That
            // is the picture a white working bitmap copied over the base colour would give
            // (white there lets the base colour through), provided a shade that is exactly
            // white paints the base colour.
            ShadeColors(drawable->color, next.colors);
            for (QRgb &shade : next.colors)
                if (shade == qRgb(255, 255, 255))
                    shade = ToQRgb(baseColor);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // Every fill with all its grains: the picture is exactly what the rows ask for.
    std::vector<FillGrains> toPaint;
    toPaint.reserve(prepared.size());
    for (const PreparedFill &fill : prepared)
        toPaint.push_back(
            FillGrains{fill.mask.get(), fill.count, {fill.colors[0], fill.colors[1], fill.colors[2]}});
    bool complete;
    if (random) {
        complete = PaintFills(picture, toPaint, *random, cancel);
    } else {
        // A row with a seed of its own keeps its arrangement; any other takes a new one.
        std::vector<GrainRandom> generators;
        generators.reserve(prepared.size());
        for (const PreparedFill &fill : prepared)
            generators.push_back(seeds && fill.row < seeds->size() ? GrainRandom(seeds->at(fill.row))
                                                                   : ClockSeededRandom());
        complete = PaintFills(picture, toPaint, generators, cancel);
    }
    if (!complete)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

} // namespace
void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath)
{
    Compose(picture, baseColor, fills, dataPath, nullptr, nullptr, nullptr, nullptr);
}

void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   const FillSeeds &seeds)
{
    Compose(picture, baseColor, fills, dataPath, nullptr, &seeds, nullptr, nullptr);
}

bool ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   const FillSeeds &seeds, const std::atomic<bool> &cancel)
{
    return Compose(picture, baseColor, fills, dataPath, nullptr, &seeds, nullptr, &cancel);
}

bool ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   const FillSeeds &seeds, const QList<ColorValue> &colors, const std::atomic<bool> &cancel)
{
    return Compose(picture, baseColor, fills, dataPath, nullptr, &seeds, &colors, &cancel);
}

std::uint64_t NewFillSeed()
{
    return ClockSeed();
}

void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<Fill> &fills, const QString &dataPath,
                   std::mt19937 &random)
{
    Compose(picture, baseColor, fills, dataPath, &random, nullptr, nullptr, nullptr);
}
