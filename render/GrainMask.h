#pragma once

// Inside the renderer: the decoded form of a pattern strip.

#include <QImage>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace GrainRender {

// What a pattern strip tells the renderer: its size for the grain count and, for every
// sprite, which of its pixels are grain, in two forms made once per strip. Stamping tests no
// pixel: a grain row is written by a masked store or by a select per pixel, with no branch on
// the shape (short runs of varying length cost more in mispredicted branches than in writes).
struct GrainMask
{
    int stripWidth = 0;
    int stripHeight = 0;
    int size = 0;    // H: sprites are size x size
    int sprites = 0; // N = stripWidth div size
    int chunks = 0;  // 16-pixel pieces of a sprite row
    int lanes = 0;   // size rounded up to whole 8-pixel pieces
    // Sprite k, row j, column i: words[(k * size + j) * size + i], all ones for grain, 0 else.
    std::vector<quint32> words;
    // Sprite k, row j, columns 16q .. 16q + 15: bits[(k * size + j) * chunks + q], bit per column.
    std::vector<quint16> bits;
    // Sprite k, row j, column i: laneWords[(k * size + j) * lanes + i] as in words, each row
    // padded with background to whole 8-pixel pieces, so that a vector never reads the next row.
    std::vector<quint32> laneWords;
    // Sprite k's rows that hold grain, top .. top + rows - 1, and the 8-pixel pieces of a row
    // up to its rightmost grain column: stamping by pieces skips what holds no grain.
    struct Extent
    {
        int top = 0;
        int rows = 0;
        int pieces = 0;
    };
    std::vector<Extent> extents;

    const quint32 *spriteWords(int k) const
    {
        return words.data() + std::size_t(k) * std::size_t(size) * std::size_t(size);
    }
    const quint16 *spriteBits(int k) const
    {
        return bits.data() + std::size_t(k) * std::size_t(size) * std::size_t(chunks);
    }
    const quint32 *spriteLanes(int k) const
    {
        return laneWords.data() + std::size_t(k) * std::size_t(size) * std::size_t(lanes);
    }
    std::size_t memory() const
    {
        return (words.size() + laneWords.size()) * sizeof(quint32) + bits.size() * sizeof(quint16)
               + extents.size() * sizeof(Extent);
    }
};

// Throws the error for a pattern file that is no readable bitmap.
[[noreturn]] void ThrowUnreadableStrip(const QString &file);

// The mask of a decoded strip; pixels of exactly `white` are background. Throws for a strip
// of height 0.
std::shared_ptr<const GrainMask> BuildMask(const QImage &loaded, QRgb white, const QString &file);

} // namespace GrainRender
