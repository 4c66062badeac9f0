#include "widgets/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFontDatabase>
#include <QtEndian>

#include <system_error>
#include <thread>
#include <utility>

#ifdef KALVENOR_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace Fonts {

namespace {
const char *const TahomaFamily = "Tahoma";
const char *const CalibriFamily = "Calibri";
const char *const CalibriStandIn = "Carlito";

// The bold face of Wine's Tahoma clone is registered for this run.
bool tahomaBoldStandIn = false;

// The thread that loads the font configuration, joined before the first use of the fonts (and
// at the end, should nothing have used them).
struct ConfigurationLoad
{
    std::thread thread;

    ~ConfigurationLoad() { wait(); }

    void wait()
    {
        if (thread.joinable())
            thread.join();
    }
};

ConfigurationLoad &configurationLoad()
{
    static ConfigurationLoad load;
    return load;
}

// Wine's Tahoma clone gives Qt a text cell lower than its capitals' accents: its hand-drawn
// bitmaps (used at 8 to 16 pixels) declare their own small ascent, and at other sizes the flag
// USE_TYPO_METRICS of its OS/2 table asks for the typographic ascent. Qt would then place text so
// that "Á" or "Ž" at the top of a label, message box or list row is cut off. Windows ignores both
// and takes the font's Windows ascent, which holds the accents; the font is registered with both
// brought to it, which gives Qt the same text cell as Windows (Tahoma at 8 points: 11 above the
// baseline, 13 in all).
QByteArray WithWindowsAscent(QByteArray font)
{
    constexpr quint16 UseTypoMetrics = 1 << 7;
    constexpr int TableRecordSize = 16;
    constexpr int BitmapSizeRecord = 48;
    auto u16 = [&font](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
    auto u32 = [&font](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
    // Where each table starts, or -1 when it is missing or shorter than `size`.
    auto table = [&](const char *tag, qsizetype size) -> qsizetype {
        if (font.size() < 12)
            return -1;
        for (int i = 0; i < u16(4); ++i) {
            const qsizetype record = 12 + qsizetype(i) * TableRecordSize;
            if (record + TableRecordSize > font.size())
                return -1;
            if (font.mid(record, 4) != tag)
                continue;
            const qsizetype start = u32(record + 8);
            return start + size <= font.size() ? start : -1;
        }
        return -1;
    };
    const qsizetype os2 = table("OS/2", 78);
    const qsizetype head = table("head", 20);
    if (os2 < 0 || head < 0 || u16(head + 18) == 0)
        return font;
    const int unitsPerEm = u16(head + 18);
    const int windowsAscent = u16(os2 + 74);
    qToBigEndian<quint16>(u16(os2 + 62) & ~UseTypoMetrics, font.data() + os2 + 62);

    const qsizetype bitmaps = table("EBLC", 8);
    if (bitmaps < 0)
        return font;
    const quint32 strikes = u32(bitmaps + 4);
    for (quint32 i = 0; i < strikes; ++i) {
        const qsizetype strike = bitmaps + 8 + qsizetype(i) * BitmapSizeRecord;
        if (strike + BitmapSizeRecord > font.size())
            break;
        const int ppem = quint8(font.at(strike + 45));
        // The horizontal line metrics' ascender, a signed byte.
        font[strike + 16] = char(qMin(127, (windowsAscent * ppem + unitsPerEm / 2) / unitsPerEm));
    }
    return font;
}
} // namespace

int &LoadConfigurationMeanwhile(int &argc)
{
#ifdef KALVENOR_HAVE_FONTCONFIG
    // FcInit parses the configuration and maps the font caches, a few milliseconds that Qt
    // would otherwise spend at the first text; a later FcInit (Qt's own) finds it done.
    ConfigurationLoad &load = configurationLoad();
    if (!load.thread.joinable()) {
        try {
            load.thread = std::thread([] { FcInit(); });
        } catch (const std::system_error &) {
            // No thread: Qt loads the configuration itself, as it always would.
        }
    }
#endif
    return argc;
}

void RegisterFallbacks()
{
    configurationLoad().wait();
    if (QFontDatabase::families().contains(QLatin1String(TahomaFamily)))
        return;
    const QDir wineFonts(QString::fromUtf8(KALVENOR_FALLBACK_FONT_DIR));
    for (const QString &file : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}) {
        QFile fontFile(wineFonts.filePath(file));
        if (!fontFile.open(QIODevice::ReadOnly))
            continue;
        // The font database keeps these bytes for the whole run: exactly the file's size, not
        // the room readAll() grows while it reads.
        QByteArray bytes = fontFile.readAll();
        bytes.squeeze();
        const int id = QFontDatabase::addApplicationFontFromData(WithWindowsAscent(std::move(bytes)));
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

} // namespace Fonts
