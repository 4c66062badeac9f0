#include "render/DesignComposer.h"

#include "core/Pantone.h"
#include "core/PatternFolder.h"
#include "render/Grafikon.h"
#include "util/NumberText.h"

#include <QColor>

#include <algorithm>
#include <optional>

namespace {

// What one fill row asks the picture to draw, or nothing when the row cannot be drawn.
struct DrawableFill
{
    QString patternFile;
    int percent = 0;
    ColorValue color = 0;
};

std::optional<DrawableFill> DrawableFillOf(const DesignFill &fill, const QString &dataPath)
{
    if (!fill.shown || fill.subItems.size() < 3)
        return std::nullopt;
    // Rows come from design files too; one whose numbers are not numbers is left out rather
    // than drawn with a guessed colour or coverage.
    const std::optional<qint32> pantoneIndex = ParseInteger(fill.subItems[0]);
    const std::optional<qint32> percent = ParseInteger(fill.subItems[1]);
    if (!pantoneIndex || !percent)
        return std::nullopt;
    DrawableFill drawable;
    drawable.patternFile = FindPatternFile(dataPath, fill.subItems[2]);
    if (drawable.patternFile.isEmpty())
        return std::nullopt;
    // The fill dialog holds a coverage within 0 ... 100 and loads a larger one as 100; a row
    // from a file with an absurd coverage would otherwise keep the window busy for minutes.
    drawable.percent = std::min(*percent, 100);
    drawable.color = GetPantoneColor(*pantoneIndex);
    return drawable;
}

void Compose(QImage &picture, ColorValue baseColor, const QList<DesignFill> &fills,
             const QString &dataPath, std::mt19937 *random)
{
    // An indexed picture cannot take arbitrary grain colours; it becomes RGB32, as the window's
    // picture is anyway.
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB
        || picture.format() == QImage::Format_Indexed8)
        picture.convertTo(QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(ToQRgb(baseColor)));

    // The grains go straight onto the picture, each fill over the ones before it. That is the
    // picture a white working bitmap copied over the base colour would give (white there lets
    // the base colour through), provided a shade that is exactly white paints the base colour:
    // ScatterGrainsOnBackground sees to that. It saves the working bitmap and its copy, and a
    // pattern that fails to load leaves the fills before it on the picture by itself.
    for (const DesignFill &fill : fills) {
        const std::optional<DrawableFill> drawable = DrawableFillOf(fill, dataPath);
        if (!drawable)
            continue;
        if (random) {
            ScatterGrainsOnBackground(picture, drawable->percent, drawable->patternFile,
                                      drawable->color, baseColor, *random);
        } else {
            // A new seed for every fill, so every redraw is a new arrangement.
            std::mt19937 seeded = ClockSeededRandom();
            ScatterGrainsOnBackground(picture, drawable->percent, drawable->patternFile,
                                      drawable->color, baseColor, seeded);
        }
    }
}

} // namespace

void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<DesignFill> &fills,
                   const QString &dataPath)
{
    Compose(picture, baseColor, fills, dataPath, nullptr);
}

void ComposeDesign(QImage &picture, ColorValue baseColor, const QList<DesignFill> &fills,
                   const QString &dataPath, std::mt19937 &random)
{
    Compose(picture, baseColor, fills, dataPath, &random);
}
