#include "widgets/Fonts.h"

#include <QDir>
#include <QFontMetrics>
#include <QFontDatabase>

namespace Fonts {

namespace {
const char *const TahomaFamily = "Tahoma";
const char *const CalibriFamily = "Calibri";
const char *const CalibriStandIn = "Carlito";

// The bold face of Wine's Tahoma clone is registered for this run.
bool tahomaBoldStandIn = false;
} // namespace

void RegisterFallbacks()
{
    if (QFontDatabase::families().contains(QLatin1String(TahomaFamily)))
        return;
    const QDir wineFonts(QStringLiteral("/usr/share/wine/fonts"));
    for (const QString &file : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}) {
        if (!wineFonts.exists(file))
            continue;
        const int id = QFontDatabase::addApplicationFont(wineFonts.filePath(file));
        if (id != -1 && file == QStringLiteral("tahomabd.ttf"))
            tahomaBoldStandIn = true;
    }
}

QFont Tahoma(int pointSize)
{
    QFont font{QLatin1String(TahomaFamily)};
    font.setPointSize(pointSize);
    return font;
}

QFont TahomaPixels(int pixelHeight)
{
    QFont font{QLatin1String(TahomaFamily)};
    font.setPixelSize(pixelHeight);
    return font;
}

QFont Calibri(int pixelHeight)
{
    QFont font{QLatin1String(CalibriFamily)};
    if (!QFontDatabase::families().contains(QLatin1String(CalibriFamily)))
        font.setFamily(QLatin1String(CalibriStandIn));
    font.setPixelSize(pixelHeight);
    return font;
}

QFont Bold(QFont font)
{
    font.setBold(true);
    if (tahomaBoldStandIn && font.family() == QLatin1String(TahomaFamily)) {
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
        // The bitmaps' own advances; the outlines' would leave gaps after wide letters.
        font.setHintingPreference(QFont::PreferFullHinting);
    }
    return font;
}

int CapitalAccentRoom(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int top = metrics.boundingRect(QStringLiteral("ŠÉŮŽÁ")).top();
    return qMax(0, -top - metrics.ascent());
}

} // namespace Fonts
