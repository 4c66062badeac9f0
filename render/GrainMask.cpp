/*
 * Turns a decoded pattern strip into the tables used for stamping grains, and words the errors for
 * strips that cannot be used. BuildMask cuts the strip into square sprites as wide as the strip is
 * high and fills every table in one pass over the pixels, so the tables agree on which pixels are
 * grain. The error helpers put the file's display name with native separators into a KalvenorError
 * and never return.
 */
#include "render/GrainMask.h"

#include "render/BmpHeader.h"
#include "util/FileNames.h"
#include "util/KalvenorError.h"

#include <QDir>
#include <QFileDevice>

#include <algorithm>

namespace GrainRender {

[[noreturn]] void ThrowUnreadableStrip(const QString &file)
{
    throw KalvenorError(QStringLiteral("Vzor zrna „%1“ nelze načíst: soubor není platná bitmapa.")
                            .arg(QDir::toNativeSeparators(DisplayFileName(file))));
}

[[noreturn]] void ThrowIncompleteStrip(const QString &file)
{
    throw KalvenorError(
        QStringLiteral("Vzor zrna „%1“ nelze načíst: soubor je neúplný, chybí v něm část obrazových bodů.")
            .arg(QDir::toNativeSeparators(DisplayFileName(file))));
}

[[noreturn]] void ThrowOversizedStrip(const QString &file, qint64 width, qint64 height)
{
    throw KalvenorError(QStringLiteral("Vzor zrna „%1“ nelze načíst: proužek %2 × %3 bodů je příliš velký "
                                       "(nejvýše %4 × %5 bodů a %6 bodů celkem).")
                            .arg(QDir::toNativeSeparators(DisplayFileName(file)))
                            .arg(width)
                            .arg(height)
                            .arg(MaxStripWidth)
                            .arg(MaxStripHeight)
                            .arg(MaxStripPixels));
}

[[noreturn]] void ThrowOversizedStripFile(const QString &file)
{
    throw KalvenorError(
        QStringLiteral("Vzor zrna „%1“ nelze načíst: jeho obrazové body sahají za %2 MB souboru.")
            .arg(QDir::toNativeSeparators(DisplayFileName(file)))
            .arg(MaxStripFileBytes / (1024 * 1024)));
}

[[noreturn]] void ThrowUnreadableStrip(const QString &file, const QFileDevice &device)
{
    ThrowUnreadableStrip(file, device.errorString());
}

[[noreturn]] void ThrowUnreadableStrip(const QString &file, const QString &reason)
{
    // Both texts go into one arg call, which substitutes them in a single pass, so a percent sign
    // followed by a digit in the file name is not taken for a placeholder.
    throw KalvenorError(QStringLiteral("Vzor zrna „%1“ nelze načíst: %2")
                            .arg(QDir::toNativeSeparators(DisplayFileName(file)), reason));
}

std::shared_ptr<const GrainMask> BuildMask(const QImage &loaded, QRgb white, const QString &file)
{
    // The height is the divisor for the sprite count below; a null image also has height 0 and
    // ends here.
    if (loaded.height() <= 0)
        throw KalvenorError(QStringLiteral("Vzor zrna „%1“ má nulovou výšku.")
                                .arg(QDir::toNativeSeparators(DisplayFileName(file))));

    // ARGB32 keeps the red, green and blue of every format the loader gives exactly; the
    // alpha of a 32-bit bitmap plays no part in telling background from grain.
    const QImage strip = loaded.convertToFormat(QImage::Format_ARGB32);
    // A failed conversion gives a null image, whose height of 0 would again reach the division.
    if (strip.isNull())
        ThrowUnreadableStrip(file);
    auto mask = std::make_shared<GrainMask>();
    mask->stripWidth = strip.width();
    mask->stripHeight = strip.height();
    mask->size = strip.height();
    // Columns left over on the right belong to no sprite: a 50 x 16 strip gives 3 and ignores 2
    // columns. A strip narrower than its height gives 0 and empty tables.
    mask->sprites = strip.width() / strip.height();
    const int size = mask->size;
    // Both round up: size 20 gives 2 chunks and 24 lanes.
    mask->chunks = (size + 15) / 16;
    mask->lanes = (size + 7) / 8 * 8;
    // resize fills with zeros, which mean background; the bit setting and the lane padding below
    // rely on it.
    mask->words.resize(std::size_t(mask->sprites) * std::size_t(size) * std::size_t(size));
    mask->bits.resize(std::size_t(mask->sprites) * std::size_t(size) * std::size_t(mask->chunks));
    mask->laneWords.resize(std::size_t(mask->sprites) * std::size_t(size) * std::size_t(mask->lanes));
    mask->extents.resize(std::size_t(mask->sprites));
    quint32 *word = mask->words.data();
    quint32 *lane = mask->laneWords.data();
    quint16 *bits = mask->bits.data();
    for (int k = 0; k < mask->sprites; ++k) {
        // Start values that mark a sprite without grain; bottom stays -1 until a grain pixel is
        // found.
        int top = size, bottom = -1, right = -1;
        for (int j = 0; j < size; ++j, bits += mask->chunks, lane += mask->lanes) {
            const QRgb *from = reinterpret_cast<const QRgb *>(strip.constScanLine(j)) + qsizetype(k) * size;
            for (int i = 0; i < size; ++i) {
                // Only exact white is background; 254,255,255 is grain like any other colour.
                const bool grain = (from[i] & 0x00FFFFFFu) != white;
                *word++ = grain ? 0xFFFFFFFFu : 0u;
                lane[i] = grain ? 0xFFFFFFFFu : 0u;
                if (grain) {
                    // Column 20 sets bit 4 of chunk 1.
                    bits[i / 16] = quint16(bits[i / 16] | (1u << (i % 16)));
                    top = std::min(top, j);
                    bottom = j;
                    right = std::max(right, i);
                }
            }
        }
        GrainMask::Extent &extent = mask->extents[std::size_t(k)];
        // A sprite without grain keeps the zero extent. Rightmost column 8 gives 2 pieces.
        if (bottom >= 0)
            extent = {top, bottom - top + 1, right / 8 + 1};
    }
    return mask;
}

} // namespace GrainRender
