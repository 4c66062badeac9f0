// Stamping the grains of a pattern strip: counts, exact pixels against the plain reference,
// clipping, what counts as grain, the files it refuses, and the spread of its random choices.
#include "core/PatternFolder.h"
#include "support/RenderReference.h"
#include "render/Grafikon.h"
#include "render/RenderThreads.h"
#include "render/StampPath.h"
#include "support/ProgramFolder.h"
#include "util/FileNames.h"
#include "util/KalvenorError.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

QImage WhiteImage(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::white);
    return image;
}

// A target that is not plain, so that pixels no grain covers show that they kept their colour.
QImage PatternedImage(int width, int height, QImage::Format format)
{
    // The picture is made in 32 bits and converted at the end, so each format starts from the same
    // colours as nearly as it can hold them. The pixel at 40,10 is 280 % 256 = 24 red, 50 green
    // and 150 blue.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return image.convertToFormat(format);
}

// Sprites of irregular grains: about half the pixels grain, in many colours including the
// near-whites 254,255,255 and 255,255,254; the rest pure white. `extraColumns` beyond the
// last whole sprite are black and must never show.
QImage IrregularStrip(int sprites, int size, unsigned seed, int extraColumns = 0)
{
    // The width need not be a multiple of the height: three 10 px sprites with 7 extra columns
    // make a strip of 37 x 10, which still counts as three whole sprites.
    QImage strip(sprites * size + extraColumns, size, QImage::Format_RGB888);
    strip.fill(Qt::white);
    // The sequence of std::mt19937 is fixed by the C++ standard, and the numbers are used through
    // remainders rather than a library distribution, so a seed gives the same strip with any
    // standard library.
    std::mt19937 random(seed);
    const QRgb inks[] = {qRgb(0, 0, 0),     qRgb(254, 255, 255), qRgb(255, 255, 254),
                         qRgb(90, 30, 200), qRgb(255, 0, 0),     qRgb(250, 250, 250)};
    // A background pixel takes one number from the generator and a grain pixel two, the second for
    // its ink. The strip therefore depends on this column-by-column order; swapping the loops
    // gives another strip for the same seed.
    for (int x = 0; x < sprites * size; ++x)
        for (int y = 0; y < size; ++y)
            if (random() % 2 == 0)
                strip.setPixel(x, y, inks[random() % 6]);
    for (int x = sprites * size; x < strip.width(); ++x)
        for (int y = 0; y < size; ++y)
            strip.setPixel(x, y, qRgb(0, 0, 0));
    return strip;
}

// Black and white only, so that every bit depth holds it exactly.
QImage BlackAndWhiteStrip(int sprites, int size, unsigned seed)
{
    QImage strip(sprites * size, size, QImage::Format_RGB888);
    strip.fill(Qt::white);
    // One number for each pixel, and about a third of them black. No other colour occurs, so
    // converting to one bit, to a palette or to 5 bits per channel loses nothing.
    std::mt19937 random(seed);
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < size; ++y)
            if (random() % 3 == 0)
                strip.setPixel(x, y, qRgb(0, 0, 0));
    return strip;
}

// Sprites whose grain keeps away from the edges by different amounts: white rows above and
// below, white columns on the right, one sprite all white.
QImage InsetStrip(int sprites, int size, unsigned seed)
{
    QImage strip(sprites * size, size, QImage::Format_RGB888);
    strip.fill(Qt::white);
    std::mt19937 random(seed);
    // Starts at 1, so sprite 0 is the one that stays all white: a grain that picks it paints
    // nothing but still takes its random numbers.
    for (int k = 1; k < sprites; ++k) {
        // For size 10 and sprite 5, top is 1, bottom is 9 - 2 = 7 and right is 9 - 15 % 10 = 4, so
        // grain can appear only in rows 1 to 7 and columns 0 to 4. The three remainders have
        // different periods, so the margins vary from sprite to sprite.
        const int top = k % 4, bottom = size - 1 - (k % 3), right = size - 1 - (k * 3) % size;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x <= right; ++x)
                if (random() % 3)
                    strip.setPixel(k * size + x, y, qRgb(20, 20, 20));
    }
    return strip;
}

// Any size will do, also one that holds no whole sprite, such as 5 x 10, or one past the
// renderer's limits, such as 16385 x 1.
QImage SolidStrip(int width, int height, QRgb color)
{
    QImage strip(width, height, QImage::Format_RGB888);
    strip.fill(color);
    return strip;
}

// The same bitmap with `gap` bytes between its header and its pixels, as the format allows:
// a file too big for the renderer to keep.
QByteArray WithGap(QByteArray bytes, int gap)
{
    // Reads a little-endian number byte by byte. Each byte goes through uchar first, as a plain
    // char of 0x80 or more may be negative and would set the higher bits of the result.
    const auto dword = [&](int at) {
        return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8
               | quint32(uchar(bytes[at + 2])) << 16 | quint32(uchar(bytes[at + 3])) << 24;
    };
    const auto put = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // Byte 10 of a bitmap holds the offset of its pixels and byte 2 the file's length. Both fields
    // lie before the place of insertion, so they do not move. An offset of 54 with a gap of 2 MiB
    // becomes 2097206, and the length is taken after the gap is in.
    const quint32 offset = dword(10);
    bytes.insert(qsizetype(offset), QByteArray(gap, '\0'));
    put(10, offset + quint32(gap));
    put(2, quint32(bytes.size()));
    return bytes;
}

// Low byte first, as bitmap headers and 16-bit pixels are stored. Bits above the sixteenth are
// dropped, which AppendDword relies on to split a number into two halves.
void AppendWord(QByteArray &bytes, quint32 value)
{
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

// The low half goes first: 2835, which is 0x0B13, is written as the bytes 13 0B 00 00.
void AppendDword(QByteArray &bytes, quint32 value)
{
    AppendWord(bytes, value & 0xFFFF);
    AppendWord(bytes, value >> 16);
}

// A header form of a Windows bitmap with fewer than 8 bits per channel.
struct ChannelForm
{
    const char *name;
    quint32 infoSize; // 40, 64, 108 and 124 are info headers; any other size is read as the core header
    int bits;         // 16 or 32
    quint32 red = 0, green = 0, blue = 0; // channel masks; none: 5-5-5
    qint64 offset = -1;                   // the pixel offset written; -1: where the pixels start
};

// A black-and-white `image` in `form`, bottom-up: white has every channel bit set.
QByteArray ChannelFormBytes(const QImage &image, const ChannelForm &form)
{
    // The red mask alone tells whether a form has masks, so a form with masks must have a red one
    // that is not 0.
    const bool masked = form.red != 0;
    const bool coreForm =
        form.infoSize != 40 && form.infoSize != 64 && form.infoSize != 108 && form.infoSize != 124;
    // White is every bit that belongs to a channel: with 5-6-5 masks 0xFFFF, without masks 0x7FFF,
    // whose top bit is no part of a colour. With 4-bit masks in 32 bits it is 0xFFF.
    const quint32 white = masked ? form.red | form.green | form.blue : 0x7FFF;
    QByteArray info;
    if (coreForm) {
        // The core header has 16-bit width and height and ends after 12 bytes: 4 for its size,
        // then four words. A longer size is filled up with zeros further down.
        AppendDword(info, form.infoSize);
        AppendWord(info, quint32(image.width()));
        AppendWord(info, quint32(image.height()));
        AppendWord(info, 1);
        AppendWord(info, quint32(form.bits));
    } else {
        AppendDword(info, form.infoSize);
        AppendDword(info, quint32(image.width()));
        AppendDword(info, quint32(image.height()));
        AppendWord(info, 1);
        AppendWord(info, quint32(form.bits));
        // 3 says that channel masks come with the header, 0 that the pixels are plain.
        AppendDword(info, masked ? 3 : 0);
        AppendDword(info, 0);
        AppendDword(info, 2835);
        AppendDword(info, 2835);
        AppendDword(info, 0);
        AppendDword(info, 0);
        if (form.infoSize >= 108) {
            AppendDword(info, form.red);
            AppendDword(info, form.green);
            AppendDword(info, form.blue);
            AppendDword(info, 0);
        }
    }
    // Fills the header up to the size it states: nothing for 12 or 40, 4 bytes for 16, and 24
    // bytes for 64. This has to come before the masks below, which follow the header, not the
    // fields written so far.
    info.append(QByteArray(qsizetype(form.infoSize) - info.size(), '\0'));
    // The larger headers, 108 and 124, hold the masks inside, written above. After a header of 40
    // or 64 bytes they stand on their own and make the info part 12 bytes longer.
    if (masked && form.infoSize < 108) {
        AppendDword(info, form.red);
        AppendDword(info, form.green);
        AppendDword(info, form.blue);
    }
    QByteArray pixels;
    // A positive height means the bottom row is stored first.
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            // Anything but pure white becomes black here, so the strip has to be black and white
            // for the file to show the same picture.
            const quint32 value = image.pixel(x, y) == qRgb(255, 255, 255) ? white : 0;
            form.bits == 16 ? AppendWord(row, value) : AppendDword(row, value);
        }
        // Rows are filled to a multiple of 4 bytes. Five 16-bit pixels take 10 bytes and get 2
        // more; ten take 20 and get none, which the outer remainder sees to, as 4 - 0 would add 4.
        row.append(QByteArray((4 - row.size() % 4) % 4, '\0'));
        pixels += row;
    }
    // The 14 bytes of the file header come first: pixels start at 26 after a core header, at 54
    // after an info header and at 66 when three masks follow it.
    const quint32 start = 14 + quint32(info.size());
    QByteArray bytes("BM");
    AppendDword(bytes, start + quint32(pixels.size()));
    AppendDword(bytes, 0);
    // A given offset changes only the number in the header. The pixels stay where they are, so the
    // file can state a wrong start.
    AppendDword(bytes, form.offset >= 0 ? quint32(form.offset) : start);
    return bytes + info + pixels;
}

// A two-colour strip (palette black, white) run-length encoded with 8 or 4 bits per pixel:
// even rows in runs of one colour, odd rows (8 bits) given pixel by pixel; every row ends
// with an end-of-row code and the picture with an end-of-picture code.
QByteArray RunLengthBytes(const QImage &image, int bits)
{
    QByteArray stream;
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto index = [&](int x) { return image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0; };
        // A 0 followed by a count introduces pixels given one by one. The counts 0, 1 and 2 have
        // other meanings there and the count is a single byte, so this branch needs a width from 3
        // to 255.
        if (bits == 8 && y % 2 == 1) {
            stream.append('\0').append(char(image.width()));
            for (int x = 0; x < image.width(); ++x)
                stream.append(char(index(x)));
            // Pixels given one by one are filled to an even number of bytes; otherwise the next
            // code would be read from the wrong place.
            if (image.width() % 2 == 1)
                stream.append('\0');
        } else {
            for (int x = 0; x < image.width();) {
                // A run's length is one byte, so longer runs of one colour are split at 255. The
                // run also stops at the end of the row, as the next row starts a new one.
                int run = 1;
                while (x + run < image.width() && run < 255 && index(x + run) == index(x))
                    ++run;
                const int color = index(x);
                // With 4 bits the byte holds two pixels that take turns, so the index stands in
                // both halves: white is 0x11.
                stream.append(char(run)).append(char(bits == 8 ? color : color << 4 | color));
                x += run;
            }
        }
        stream.append('\0').append('\0');
    }
    stream.append('\0').append('\1');

    QByteArray info;
    AppendDword(info, 40);
    AppendDword(info, quint32(image.width()));
    AppendDword(info, quint32(image.height()));
    AppendWord(info, 1);
    AppendWord(info, quint32(bits));
    // The compression field is 1 for run lengths of 8 bits and 2 for those of 4 bits.
    AppendDword(info, bits == 8 ? 1 : 2);
    AppendDword(info, quint32(stream.size()));
    AppendDword(info, 2835);
    AppendDword(info, 2835);
    AppendDword(info, 2);
    AppendDword(info, 0);
    // The palette's order must match the lambda `index` above: 0 is black and 1 is white.
    AppendDword(info, 0x000000);
    AppendDword(info, 0xFFFFFF);
    QByteArray bytes("BM");
    AppendDword(bytes, 14 + quint32(info.size() + stream.size()));
    AppendDword(bytes, 0);
    AppendDword(bytes, 14 + quint32(info.size()));
    return bytes + info + stream;
}

// A two-colour run-length stream for a 4 x 2 strip, as given.
QByteArray RunLengthStream(const QByteArray &stream)
{
    QImage strip(4, 2, QImage::Format_RGB888);
    strip.fill(Qt::white);
    QByteArray bytes = RunLengthBytes(strip, 8);
    // The two headers and the palette of two colours take 62 bytes. Everything after them is cut
    // off and replaced by the given stream, so a test needs to write only the run-length codes.
    const qsizetype start = 14 + 40 + 8;
    bytes.truncate(start);
    bytes += stream;
    return bytes;
}

const ColorValue Rust = MakeColorValue(200, 100, 50);

// The helpers that write files are public because ExpectReferencePictures and ExpectUniformDraws
// are free functions that get the fixture by reference. Each test has a folder of its own, so file
// names may repeat between tests.
class ScatterGrainsTest : public testing::Test
{
public:
    QString writeStrip(const QString &name, const QImage &strip) const
    {
        return folder.writePatternImage(name, strip);
    }
    // Writes the bytes as they are, so a test can make a file that no image writer would produce.
    // Unlike writeStrip, the name has to include its extension.
    QString writeBytes(const QString &name, const QByteArray &bytes) const
    {
        folder.writeFile(QStringLiteral("DATA/vzory/") + name, bytes);
        return folder.patternFolder() + QLatin1Char('/') + name;
    }

protected:
    ProgramFolder folder;
};

TEST(GrainCount, DividesInTheDocumentedOrder)
{
    // Each division drops its remainder before the next step. For the 30 x 30 strip the order
    // matters: 177 / 10 = 17, x 10 = 170, where multiplying first would give 177. The strip of 35
    // x 10 gives 457, 45 and 450; counting only its three whole sprites would give 530. In the
    // last case the target's area alone, 2147488281, is already past the largest int.
    const struct
    {
        QSize target, strip;
        int percent, expected;
    } cases[] = {
        {{400, 400}, {100, 10}, 10, 160}, // 160000 / 1000 = 160, / 10 = 16, x 10
        {{400, 400}, {100, 10}, 100, 1600},
        {{400, 400}, {30, 30}, 10, 170}, // 160000 / 900 = 177, / 10 = 17
        {{400, 400}, {400, 50}, 100, 0}, // 160000 / 20000 = 8, / 10 = 0
        {{400, 400}, {35, 10}, 10, 450}, // the whole strip's area, not N * H * H
        {{400, 400}, {100, 10}, 0, 0},
        {{400, 400}, {100, 10}, -5, 0},
        {{0, 0}, {100, 10}, 50, 0},
        {{400, 400}, {0, 0}, 50, 0},
        {{46341, 46341}, {1, 1}, 100000, std::numeric_limits<int>::max()}, // saturates
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.strip.width() << "x" << c.strip.height() << " at " << c.percent);
        EXPECT_EQ(GrainCount(c.target, c.strip, c.percent), c.expected);
    }
}

// Each grain takes its draws from the generator; a generator advanced by the reference for
// the expected count must end where the renderer left it.
TEST_F(ScatterGrainsTest, StampsTheCountedNumberOfGrains)
{
    // The last column is what GrainCount gives for a 400 x 400 target. Eight sprites of 50 px give
    // 0, so there the generator must not move at all; the 5 extra columns of the last case count
    // in the strip's area.
    const struct
    {
        int sprites, size, extra, percent, grains;
    } cases[] = {
        {10, 10, 0, 10, 160}, {10, 10, 0, 100, 1600}, {1, 30, 0, 10, 170},
        {8, 50, 0, 100, 0},   {3, 10, 5, 10, 450},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprites << " sprites of " << c.size << " at " << c.percent);
        const QString file =
            writeStrip(QStringLiteral("COUNT"), IrregularStrip(c.sprites, c.size, 3, c.extra));
        QImage target = WhiteImage(400, 400);
        // Both generators start from the same seed. Comparing their states afterwards catches one
        // grain too many or too few, and also a grain that takes a different number of draws than
        // the reference.
        std::mt19937 random(77);
        std::mt19937 expected(77);
        ScatterGrains(target, c.percent, file, Rust, random);
        // The last argument is the number of sprites to choose from: the strip's last sprite is
        // never chosen, except that a strip with a single sprite uses that one.
        for (int i = 0; i < c.grains; ++i)
            PlaceReferenceGrain(expected, 400, 400, std::max(c.sprites - 1, 1));
        EXPECT_TRUE(random == expected);
    }
}

struct ReferenceCase
{
    const char *name;
    QImage strip;
    QSize target;
    QImage::Format format;
    int percent;
    ColorValue color;
    unsigned seed;
};

// The cases vary the sprite's width, the target's size and its pixel format, since each of them
// changes how a row of a grain is written. Strip and generator have fixed seeds, so a case that
// fails does so on every run.
std::vector<ReferenceCase> ReferenceCases()
{
    // Sizes such as 113 x 91 or 397 x 203 make rows end at awkward widths. In the case with 10000
    // sprites, 400 x 400 positions, 9999 sprites and 3 shades make 4799520000 combinations, more
    // than the 4294967296 an unsigned 32-bit number can tell apart.
    return {
        {"ten 10 px sprites", IrregularStrip(10, 10, 1), {400, 400}, QImage::Format_RGB32, 100, Rust, 1},
        {"ten sprites, odd target size",
         IrregularStrip(10, 10, 2),
         {113, 91},
         QImage::Format_RGB32,
         100,
         MakeColorValue(18, 52, 86),
         2},
        {"one sprite",
         IrregularStrip(1, 30, 3),
         {400, 400},
         QImage::Format_RGB32,
         60,
         MakeColorValue(255, 0, 0),
         3},
        {"two sprites: only the first",
         IrregularStrip(2, 12, 4),
         {400, 400},
         QImage::Format_RGB32,
         40,
         MakeColorValue(0, 0, 0),
         4},
        {"wider than N x H",
         IrregularStrip(3, 10, 5, 7),
         {400, 400},
         QImage::Format_RGB32,
         50,
         MakeColorValue(10, 200, 150),
         5},
        {"20 px sprites, two pieces a row",
         IrregularStrip(6, 20, 6),
         {400, 400},
         QImage::Format_RGB32,
         100,
         MakeColorValue(250, 240, 230),
         6},
        {"33 px sprites, three pieces a row",
         IrregularStrip(4, 33, 7),
         {401, 399},
         QImage::Format_RGB32,
         100,
         MakeColorValue(255, 255, 255),
         7},
        {"1 px sprites", IrregularStrip(100, 1, 8), {400, 400}, QImage::Format_RGB32, 100, Rust, 8},
        {"ARGB32 target", IrregularStrip(10, 10, 9), {400, 400}, QImage::Format_ARGB32, 30, Rust, 9},
        {"premultiplied target",
         IrregularStrip(10, 10, 10),
         {400, 400},
         QImage::Format_ARGB32_Premultiplied,
         30,
         Rust,
         10},
        {"24-bit target", IrregularStrip(10, 10, 11), {200, 150}, QImage::Format_RGB888, 100, Rust, 11},
        {"16-bit target",
         IrregularStrip(10, 8, 12),
         {150, 90},
         QImage::Format_RGB16,
         100,
         MakeColorValue(60, 180, 75),
         12},
        {"more combinations than 32 bits hold",
         SolidStrip(10000, 1, qRgb(0, 0, 0)),
         {400, 400},
         QImage::Format_RGB32,
         100,
         Rust,
         13},
        {"8 px sprites, one whole AVX2 piece a row",
         IrregularStrip(10, 8, 14),
         {400, 400},
         QImage::Format_RGB32,
         100,
         Rust,
         14},
        {"9 px sprites, odd target size",
         IrregularStrip(10, 9, 15),
         {397, 203},
         QImage::Format_RGB32,
         100,
         Rust,
         15},
        {"1 x 1 sprite", SolidStrip(1, 1, qRgb(0, 0, 0)), {400, 400}, QImage::Format_RGB32, 5, Rust, 16},
        {"2 px sprites, odd target size",
         IrregularStrip(20, 2, 19),
         {399, 401},
         QImage::Format_RGB32,
         100,
         Rust,
         19},
        {"grains away from the sprite's edges",
         InsetStrip(10, 19, 17),
         {400, 390},
         QImage::Format_RGB32,
         100,
         Rust,
         17},
        {"small grains away from the edges",
         InsetStrip(10, 10, 18),
         {201, 157},
         QImage::Format_RGB32,
         100,
         Rust,
         18},
    };
}

// The renderer's picture of each reference case against the plain reference's.
void ExpectReferencePictures(ScatterGrainsTest &test)
{
    for (const ReferenceCase &c : ReferenceCases()) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the renderer must also notice that the strip
        // under this name has changed since the last case.
        const QString file = test.writeStrip(QStringLiteral("REF"), c.strip);
        const QImage before = PatternedImage(c.target.width(), c.target.height(), c.format);
        QImage actual = before;
        QImage expected = before;
        // Equal seeds make both draw the same positions, sprites and shades, provided they take
        // their numbers in the same order. The pictures can then be compared pixel by pixel.
        std::mt19937 random(c.seed);
        std::mt19937 referenceRandom(c.seed);
        ScatterGrains(actual, c.percent, file, c.color, random);
        ReferenceScatter(expected, c.percent, file, c.color, referenceRandom);
        EXPECT_EQ(actual.format(), c.format);
        EXPECT_EQ(CompareImages(actual, expected).toStdString(), "same");
        // Guards against a comparison that passes because neither side painted.
        EXPECT_NE(CompareImages(actual, before).toStdString(), "same") << "no grain painted";
    }
}

// Runs with the stamp path and threads that are in use without any setting; the two parameterised
// suites below choose them.
TEST_F(ScatterGrainsTest, PaintsExactlyWhatThePlainReferencePaints)
{
    ExpectReferencePictures(*this);
}

// Every stamping path on this machine, whichever the processor would pick: a path the
// processor lacks is reported as skipped.
class StampPathTest : public ScatterGrainsTest, public testing::WithParamInterface<GrainRender::StampPath>
{
protected:
    // UseStampPath returns false for a path that cannot run here. A skip inside SetUp keeps the
    // test's body from running, so no picture is compared on the wrong path.
    void SetUp() override
    {
        if (!GrainRender::UseStampPath(GetParam()))
            GTEST_SKIP() << GrainRender::StampPathName(GetParam())
                         << " stamping is not available: this processor or build lacks it";
    }
    // The chosen path stays in force after the test, so the best one is put back for the tests
    // that follow. GoogleTest calls this after a skipped SetUp too.
    void TearDown() override { GrainRender::UseStampPath(GrainRender::BestStampPath()); }
};

TEST_P(StampPathTest, PaintsExactlyWhatThePlainReferencePaints)
{
    // Makes sure the chosen path is really the one in use; otherwise the comparison could pass on
    // another.
    EXPECT_EQ(GrainRender::CurrentStampPath(), GetParam());
    ExpectReferencePictures(*this);
}

// GoogleTest puts this into the test's name, which may hold only letters, digits and underscores,
// so the name is spelled here instead of taken from StampPathName. The switch has no default, and
// the last return covers a value it does not list.
std::string PathName(const testing::TestParamInfo<GrainRender::StampPath> &path)
{
    switch (path.param) {
    case GrainRender::StampPath::Portable:
        return "Portable";
    case GrainRender::StampPath::Avx2:
        return "Avx2";
    case GrainRender::StampPath::Avx512:
        return "Avx512";
    }
    return "Unknown";
}

// All three paths are listed whatever the machine, so an unavailable one shows up as skipped
// instead of being silently absent.
INSTANTIATE_TEST_SUITE_P(Paths, StampPathTest,
                         testing::Values(GrainRender::StampPath::Portable, GrainRender::StampPath::Avx2,
                                         GrainRender::StampPath::Avx512),
                         PathName);

// The same on every path with the picture stamped in bands by several threads, also numbers of
// threads whose bands do not divide the picture evenly: the pixels are one thread's.
class BandedStampTest : public ScatterGrainsTest,
                        public testing::WithParamInterface<std::tuple<GrainRender::StampPath, int>>
{
protected:
    // The path is set first: when it is missing the test is skipped before the number of threads
    // is touched.
    void SetUp() override
    {
        if (!GrainRender::UseStampPath(std::get<0>(GetParam())))
            GTEST_SKIP() << GrainRender::StampPathName(std::get<0>(GetParam()))
                         << " stamping is not available: this processor or build lacks it";
        GrainRender::UseRenderThreads(std::get<1>(GetParam()), 0);
    }
    // Puts back both settings, since they are shared by the tests that run later in the same
    // process.
    void TearDown() override
    {
        GrainRender::UseRenderThreads(0);
        GrainRender::UseStampPath(GrainRender::BestStampPath());
    }
};

TEST_P(BandedStampTest, PaintsExactlyWhatThePlainReferencePaints)
{
    ExpectReferencePictures(*this);
}

// Three paths with 2, 3 and 8 threads make nine runs of all the reference pictures. With 3 threads
// 400 rows leave one over, and with 8 threads so do 91 rows leave three.
INSTANTIATE_TEST_SUITE_P(Paths, BandedStampTest,
                         testing::Combine(testing::Values(GrainRender::StampPath::Portable,
                                                          GrainRender::StampPath::Avx2,
                                                          GrainRender::StampPath::Avx512),
                                          testing::Values(2, 3, 8)),
                         [](const testing::TestParamInfo<std::tuple<GrainRender::StampPath, int>> &param) {
                             // PathName expects a parameter that is a path alone, so one is built
                             // from the first half of the pair. The thread count follows directly:
                             // path Avx2 with 3 threads is named "Avx23Threads".
                             return PathName({std::get<0>(param.param), param.index})
                                    + std::to_string(std::get<1>(param.param)) + "Threads";
                         });

TEST(StampPath, TheBestAvailablePathIsChosen)
{
    using GrainRender::StampPath;
    EXPECT_TRUE(GrainRender::StampPathAvailable(StampPath::Portable));
    const StampPath best = GrainRender::BestStampPath();
    EXPECT_TRUE(GrainRender::StampPathAvailable(best));
    // Holds only because the tests that choose a path put the best one back when they end.
    EXPECT_EQ(GrainRender::CurrentStampPath(), best);
    // The order of preference is Avx512, then Avx2, then the portable path, which must be there on
    // any machine.
    if (GrainRender::StampPathAvailable(StampPath::Avx512))
        EXPECT_EQ(best, StampPath::Avx512);
    else if (GrainRender::StampPathAvailable(StampPath::Avx2))
        EXPECT_EQ(best, StampPath::Avx2);
    else
        EXPECT_EQ(best, StampPath::Portable);
#ifdef KALVENOR_PORTABLE_STAMP
    EXPECT_EQ(best, StampPath::Portable) << "a build without intrinsics has only the portable path";
#endif
}

TEST_F(ScatterGrainsTest, IndexedTargetBecomesRgb32WithItsPicture)
{
    const QString file = writeStrip(QStringLiteral("IDX"), IrregularStrip(10, 10, 21));
    const QImage before =
        PatternedImage(400, 300, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);

    // At 0 percent there is no grain to paint, so the picture must keep even its format and
    // palette.
    QImage untouched = before;
    std::mt19937 idle(5);
    ScatterGrains(untouched, 0, file, Rust, idle);
    EXPECT_EQ(untouched.format(), QImage::Format_Indexed8) << "nothing painted, nothing converted";

    QImage actual = before;
    // An indexed picture can hold no colour outside its palette, so the shades need a format with
    // free colours. The reference paints on the indexed picture converted to RGB32, which shows
    // that the conversion kept the colours the palette had.
    QImage expected = before.convertToFormat(QImage::Format_RGB32);
    std::mt19937 random(5);
    std::mt19937 referenceRandom(5);
    ScatterGrains(actual, 100, file, Rust, random);
    ReferenceScatter(expected, 100, file, Rust, referenceRandom);
    EXPECT_EQ(actual.format(), QImage::Format_RGB32);
    EXPECT_EQ(CompareImages(actual, expected).toStdString(), "same");
}

// A seed whose first grain lands where the case wants it.
unsigned SeedPlacing(int width, int height, int sprites, bool (*wanted)(const ReferencePlacement &))
{
    // Tries seeds from 1 upwards and has no upper limit, so the wanted place must be one a grain
    // can take. The rarest one used here, a single position out of 400 x 30, comes up once in
    // about 12000 seeds. The sprite count is reduced by one because the last sprite is never
    // chosen.
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 random(seed);
        if (wanted(PlaceReferenceGrain(random, width, height, sprites - 1)))
            return seed;
    }
}

TEST_F(ScatterGrainsTest, ClipsAtTheRightAndBottomEdgesWithoutWrapping)
{
    // Solid 10 x 10 sprites; target 400 x 30: 12000 / 1000 / 10 = one grain at 1 %.
    const QString file = writeStrip(QStringLiteral("SOLID"), SolidStrip(100, 10, qRgb(0, 0, 0)));
    // The visible part follows from the position: at X 395 there are 400 - 395 = 5 columns left,
    // at Y 25 there are 30 - 25 = 5 rows, and at 398,29 just 2 x 1. The limits on the other
    // coordinate in the first two cases keep that direction whole.
    const struct
    {
        const char *name;
        bool (*wanted)(const ReferencePlacement &);
        int columns, rows; // expected visible part
    } cases[] = {
        {"X 395", [](const ReferencePlacement &p) { return p.x == 395 && p.y <= 20; }, 5, 10},
        {"Y 25", [](const ReferencePlacement &p) { return p.y == 25 && p.x <= 390; }, 10, 5},
        {"corner", [](const ReferencePlacement &p) { return p.x == 398 && p.y == 29; }, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned seed = SeedPlacing(400, 30, 10, c.wanted);
        // Makes the same first draw as the renderer will make from this seed, so the test knows
        // where the grain has to lie.
        std::mt19937 probe(seed);
        const ReferencePlacement at = PlaceReferenceGrain(probe, 400, 30, 9);

        QImage target = WhiteImage(400, 30);
        std::mt19937 random(seed);
        ScatterGrains(target, 1, file, MakeColorValue(0, 0, 0), random);
        int painted = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 400; ++x) {
                // Compares each pixel of the target with the visible rectangle. A grain that
                // wrapped would show at the left edge, one row lower, or at the top, all outside
                // it.
                const bool inside = x >= at.x && x < at.x + c.columns && y >= at.y && y < at.y + c.rows;
                const bool isPainted = target.pixel(x, y) != qRgb(255, 255, 255);
                painted += isPainted;
                EXPECT_EQ(isPainted, inside) << "pixel " << x << "," << y;
            }
        EXPECT_EQ(painted, c.columns * c.rows);
    }
}

TEST_F(ScatterGrainsTest, EveryPixelButExactWhiteIsGrain)
{
    // Ten sprites of one pixel, all of one colour; 40 x 40 at 10 %: 160 grains.
    const struct
    {
        QRgb ink;
        bool grain;
    } cases[] = {
        {qRgb(255, 255, 255), false}, {qRgb(254, 255, 255), true}, {qRgb(255, 254, 255), true},
        {qRgb(255, 255, 254), true},  {qRgb(0, 0, 0), true},       {qRgb(128, 128, 128), true},
    };
    // The strip's ink only decides whether a pixel is grain. What is painted must be one of the
    // three shades made from the given colour.
    const GrainShades shades = GrainShadesOf(Rust);
    const std::set<QRgb> shadeColors = {ToQRgb(shades.lighter), ToQRgb(shades.base), ToQRgb(shades.darker)};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.ink);
        const QString file = writeStrip(QStringLiteral("INK"), SolidStrip(10, 1, c.ink));
        QImage target = WhiteImage(40, 40);
        std::mt19937 random(9);
        ScatterGrains(target, 10, file, Rust, random);
        int painted = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QRgb pixel = target.pixel(x, y);
                if (pixel == qRgb(255, 255, 255))
                    continue;
                ++painted;
                EXPECT_TRUE(shadeColors.count(pixel)) << "the grain takes a shade, not the strip's colour";
            }
        // The three near-whites each differ from white by 1 in a different channel, so a test that
        // looked at only one or two channels, or allowed some tolerance, would fail here.
        EXPECT_EQ(painted > 0, c.grain);
    }
}

TEST_F(ScatterGrainsTest, PaintsNothingAndDrawsNothing)
{
    const QString strip = writeStrip(QStringLiteral("OK"), IrregularStrip(10, 10, 31));
    // A directory whose name ends like a strip's: the path exists, yet there is no file to read.
    QDir(folder.patternFolder()).mkdir(QStringLiteral("FOLDER.bmp"));
    // The last two cases are readable strips. One of 5 x 10 holds 5 / 10 = 0 whole sprites; one of
    // 400 x 50 gives 160000 / 20000 = 8, / 10 = 0 grains.
    const struct
    {
        const char *name;
        QString file;
        int percent;
    } cases[] = {
        {"percent 0", strip, 0},
        {"negative percent", strip, -3},
        {"missing file", folder.patternFolder() + QStringLiteral("/NONE.bmp"), 100},
        {"empty name", QString(), 100},
        {"a folder of that name", folder.patternFolder() + QStringLiteral("/FOLDER.bmp"), 100},
        {"narrower than tall", writeStrip(QStringLiteral("NARROW"), SolidStrip(5, 10, qRgb(0, 0, 0))), 100},
        {"too large for any grain", writeStrip(QStringLiteral("LARGE"), SolidStrip(400, 50, qRgb(0, 0, 0))),
         100},
    };
    const QImage before = PatternedImage(400, 400, QImage::Format_RGB32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage target = before;
        std::mt19937 random(4);
        EXPECT_NO_THROW(ScatterGrains(target, c.percent, c.file, Rust, random));
        EXPECT_EQ(CompareImages(target, before).toStdString(), "same");
        // The state must be that of a fresh generator with the same seed, so that a call which
        // paints nothing leaves the caller's later draws as they would have been.
        EXPECT_TRUE(random == std::mt19937(4)) << "no random number taken";
    }
}

// Qt's reader takes a file whose pixels end early and leaves the missing ones uninitialised:
// every such file is refused before it is decoded, like one that is no bitmap at all.
TEST_F(ScatterGrainsTest, RefusesFilesThatAreNoReadableBitmap)
{
    const QImage strip = IrregularStrip(10, 10, 41);
    const QByteArray good = BitmapFileBytes(strip, BitmapLayout::Rgb24);
    const QImage bw = BlackAndWhiteStrip(10, 10, 42);
    // Saves through Qt for the depths QImage writes by itself, 1 and 8 bits with a palette. The
    // other layouts come from BitmapFileBytes and the builders above.
    const auto viaQt = [&](const QImage &image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    };
    QImage onePixel(1, 1, QImage::Format_RGB888);
    onePixel.fill(Qt::white);
    // Bytes 18 to 25 hold width and height, both set to 2147483647 here. At 4 bytes a pixel the
    // picture would need almost 2^64 bytes, past even a signed 64-bit number, so the size check
    // must not be fooled by a product that wraps.
    QByteArray hugeHeader = BitmapFileBytes(bw, BitmapLayout::Rgb32);
    hugeHeader.replace(18, 8, QByteArray("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8));
    // The new offset is 65536, while the whole file has 54 + 10 x 300 = 3054 bytes.
    QByteArray offsetPastEnd = good;
    offsetPastEnd.replace(10, 4, QByteArray("\x00\x00\x01\x00", 4));
    // Offsets with the top bit set are far past the end too, not before the headers.
    const auto withOffset = [&good](quint32 offset) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[10 + i] = char((offset >> (8 * i)) & 0xFFu);
        return bytes;
    };
    // The two reasons a message can give: the first for data that is no usable bitmap, the second
    // for a header that promises more than the file holds.
    const QString noBitmap = QStringLiteral("soubor není platná bitmapa");
    const QString incomplete = QStringLiteral("soubor je neúplný");
    // The run-length cases describe a 4 x 2 strip. In turn they end the picture after one row, end
    // a row after 3 pixels, jump over a pixel with the code 0 2, and run 5 pixels into a row of 4.
    // In the core header the height FFF6 means 65526 rows, not -10. The single 24-bit pixel needs
    // 58 bytes, as its row is filled from 3 to 4, and the file has 57.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"junk", QByteArray("this is not a bitmap at all, just some text\r\n").repeated(20), noBitmap},
        {"empty", QByteArray(), noBitmap},
        {"header only", good.left(54), incomplete},
        {"height 0",
         BitmapFileBytes(QImage(), BitmapLayout::Rgb24, 0).replace(18, 4, QByteArray("\x0a\0\0\0", 4)),
         noBitmap},
        {"1 x 1, 24 bits, without its padding byte", BitmapFileBytes(onePixel, BitmapLayout::Rgb24).left(57),
         incomplete},
        {"cut in half", good.left(54 + (good.size() - 54) / 2), incomplete},
        {"24 bits, last byte missing", good.chopped(1), incomplete},
        {"1 bit, last byte missing", viaQt(bw.convertToFormat(QImage::Format_Mono)).chopped(1), incomplete},
        {"8 bits, last byte missing", viaQt(bw.convertToFormat(QImage::Format_Indexed8)).chopped(1),
         incomplete},
        {"16 bits, last byte missing", BitmapFileBytes(bw, BitmapLayout::Rgb555).chopped(1), incomplete},
        {"32 bits with masks, last byte missing", BitmapFileBytes(bw, BitmapLayout::Masked32).chopped(1),
         incomplete},
        {"core header, last byte missing", ChannelFormBytes(bw, {"core", 12, 16}).chopped(1), incomplete},
        {"pixel offset past the end", offsetPastEnd, incomplete},
        {"pixel offset 2^31 - 1", withOffset(0x7FFFFFFFu), incomplete},
        {"pixel offset 2^31", withOffset(0x80000000u), incomplete},
        {"pixel offset 2^32 - 1", withOffset(0xFFFFFFFFu), incomplete},
        {"core header, height with the top bit set",
         ChannelFormBytes(bw, {"core", 12, 16}).replace(20, 2, QByteArray("\xf6\xff", 2)), incomplete},
        {"2^31 - 1 rows of 2^31 - 1 pixels", hugeHeader, incomplete},
        {"colour table cut", viaQt(bw.convertToFormat(QImage::Format_Indexed8)).left(54 + 100), incomplete},
        {"2 MiB file, last byte missing", WithGap(good, 2 << 20).chopped(1), incomplete},
        {"run lengths that stop early", RunLengthBytes(bw, 8).chopped(6), incomplete},
        {"run lengths, 4 bits, that stop early", RunLengthBytes(bw, 4).chopped(6), incomplete},
        {"run lengths ending the picture early", RunLengthStream(QByteArray("\x04\x01\x00\x01", 4)),
         incomplete},
        {"run lengths with a short row", RunLengthStream(QByteArray("\x03\x01\x00\x00\x04\x01\x00\x01", 8)),
         incomplete},
        {"run lengths jumping over pixels",
         RunLengthStream(QByteArray("\x00\x02\x01\x00\x04\x01\x00\x01", 8)), incomplete},
        {"run lengths past the row", RunLengthStream(QByteArray("\x05\x01\x00\x00\x04\x01\x00\x01", 8)),
         incomplete},
        {"10-bit channels the loader reads as black",
         ChannelFormBytes(bw, {"10-10-10", 40, 32, 0x3FF00000, 0x000FFC00, 0x000003FF}), noBitmap},
    };
    const QImage before = PatternedImage(400, 400, QImage::Format_RGB32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeBytes(QStringLiteral("X.bmp"), c.bytes);
        QImage target = before;
        std::mt19937 random(4);
        try {
            ScatterGrains(target, 100, file, Rust, random);
            ADD_FAILURE() << "no error";
        } catch (const KalvenorError &error) {
            // Only the start of the message is compared, so more text may follow the reason.
            const QString expected = QStringLiteral("Vzor zrna „%1“ nelze načíst: %2")
                                         .arg(QDir::toNativeSeparators(file), c.reason);
            EXPECT_TRUE(error.message().startsWith(expected)) << error.message().toStdString();
        }
        // The refusal has to come before the first grain: a picture with some grains painted would
        // differ here.
        EXPECT_EQ(CompareImages(target, before).toStdString(), "same");
    }
}

// A file the system will not let us read: the message gives the system's reason, and the
// picture stays as it was.
TEST_F(ScatterGrainsTest, NamesTheSystemsReasonForAFileThatCannotBeRead)
{
    // Draws with the file and expects a message that ends with exactly the system's words. The
    // caller gets those words by trying the file itself first, so the test depends on neither the
    // system's language nor its wording.
    const auto expectReason = [](const QString &file, const QString &reason) {
        EXPECT_FALSE(reason.isEmpty());
        const QImage before = PatternedImage(400, 400, QImage::Format_RGB32);
        QImage target = before;
        std::mt19937 random(4);
        try {
            ScatterGrains(target, 100, file, Rust, random);
            ADD_FAILURE() << "no error";
        } catch (const KalvenorError &error) {
            EXPECT_EQ(
                error.message(),
                QStringLiteral("Vzor zrna „%1“ nelze načíst: %2").arg(QDir::toNativeSeparators(file), reason))
                << error.message().toStdString();
        }
        EXPECT_EQ(CompareImages(target, before).toStdString(), "same");
    };
#ifdef Q_OS_WIN
    // A strip that another program holds open without sharing it (an editor in the middle of
    // saving it, say): Windows lets nobody else open it.
    const QString file = writeStrip(QStringLiteral("LOCKED"), IrregularStrip(10, 10, 21));
    // The 0 after GENERIC_READ is the share mode: as long as this handle is open, no other attempt
    // to open the file succeeds.
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()),
                                    GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    QFile probe(file);
    EXPECT_FALSE(probe.open(QIODevice::ReadOnly));
    expectReason(file, probe.errorString());
    // Released at the end, since Windows does not delete a file that is still open this way and
    // the test's folder has to go.
    CloseHandle(held);
#else
    // As root every permission is granted, so the files are ones the kernel refuses to
    // anyone: a sysfs attribute that can only be written (opening it fails) and a proc file
    // that opens but cannot be read.
    const struct
    {
        const char *name;
        QString target;
    } cases[] = {
        {"cannot be opened", QStringLiteral("/sys/bus/pci/rescan")},
        {"cannot be read", QStringLiteral("/proc/self/clear_refs")},
    };
    int tried = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile probe(c.target);
        // Such a file may be absent, in a container for instance; the case is then passed over.
        if (!QFileInfo(c.target).isFile())
            continue;
        const bool opened = probe.open(QIODevice::ReadOnly);
        // The comma makes the read happen before the error is asked for. A file that opens and
        // reads without error on this system refuses nothing, so it cannot serve as a case.
        if (opened && (probe.readAll(), probe.error() == QFileDevice::NoError))
            continue;
        const QString reason = probe.errorString();
        ++tried;
        const QString file = folder.patternFolder() + QStringLiteral("/LOCKED.bmp");
        // Removes the link left by the case before, as QFile::link does not replace an existing
        // name. Only the link goes, not the file it points to.
        QFile::remove(file);
        ASSERT_TRUE(QFile::link(c.target, file));
        expectReason(file, reason);
    }
    // When not one case applied, the test is reported as skipped rather than passed.
    if (tried == 0)
        GTEST_SKIP() << "this system has no file that refuses reading";
#endif
}

// Every header form the loader reads for pixels of fewer than 8 bits per channel: the file's
// own white is background, whatever the loader widens it to.
TEST_F(ScatterGrainsTest, TheFilesOwnWhiteIsBackgroundInEveryHeaderForm)
{
    const QImage strip = BlackAndWhiteStrip(10, 10, 53);
    // The forms with an offset state a start that lies before the real one. The info headers'
    // pixels begin at byte 54 but 20 or 0 is written; with 5-6-5 masks they begin at 66 and 54 is
    // written; in the version 5 header they begin at 138 and 60 is written. All of them hold the
    // same black-and-white picture.
    const ChannelForm forms[] = {
        {"core header", 12, 16},
        {"unknown header size 16", 16, 16},
        {"unknown header size 200", 200, 16},
        {"info header, pixel offset inside the headers", 40, 16, 0, 0, 0, 20},
        {"info header, pixel offset 0", 40, 16, 0, 0, 0, 0},
        {"5-6-5 masks, pixel offset on the masks", 40, 16, 0xF800, 0x07E0, 0x001F, 54},
        {"5-6-5 masks after an OS/2 header", 64, 16, 0xF800, 0x07E0, 0x001F},
        {"5-6-5 masks in a version 4 header", 108, 16, 0xF800, 0x07E0, 0x001F},
        {"5-5-5 masks in a version 5 header, pixel offset inside it", 124, 16, 0x7C00, 0x03E0, 0x001F, 60},
        {"32 bits with 5-6-5 masks", 40, 32, 0xF800, 0x07E0, 0x001F},
        {"32 bits with 4-bit masks in a version 4 header", 108, 32, 0xF00, 0x0F0, 0x00F},
    };
    // Expected is what the renderer paints from a 24-bit file of the same strip with the same
    // seed, so a difference can come only from the way the other header form is read.
    const QString reference = writeStrip(QStringLiteral("WHITE24"), strip);
    QImage expected = WhiteImage(400, 400);
    std::mt19937 referenceRandom(6);
    ScatterGrains(expected, 100, reference, Rust, referenceRandom);
    QImage blank(100, 10, QImage::Format_RGB888);
    blank.fill(Qt::white);
    for (const ChannelForm &form : forms) {
        SCOPED_TRACE(form.name);
        const QByteArray bytes = ChannelFormBytes(strip, form);
        QImage decoded;
        // Checks the premise first: if Qt could not read the form, a failure further down would
        // say nothing about what counts as white.
        ASSERT_TRUE(decoded.loadFromData(bytes, "BMP")) << "the loader reads this form";
        ASSERT_EQ(decoded.size(), strip.size());

        QImage target = WhiteImage(400, 400);
        std::mt19937 random(6);
        ScatterGrains(target, 100, writeBytes(QStringLiteral("FORM.bmp"), bytes), Rust, random);
        EXPECT_EQ(CompareImages(target, expected).toStdString(), "same");

        // With an all-white strip a single misread background pixel is enough to show. The
        // generator goes on from the drawing above, which does not matter, as no position or shade
        // may leave a mark.
        QImage untouched = WhiteImage(400, 400);
        ScatterGrains(untouched, 100, writeBytes(QStringLiteral("BLANK.bmp"), ChannelFormBytes(blank, form)),
                      Rust, random);
        EXPECT_EQ(CompareImages(untouched, WhiteImage(400, 400)).toStdString(), "same")
            << "an all-white strip paints nothing";
    }
    // 4 000 grains of an all-white 2 x 2 strip with the core header.
    QImage tiny(2, 2, QImage::Format_RGB888);
    // The whole file is 14 + 12 + 8 = 34 bytes, shorter than the 54 bytes that the headers of the
    // usual form take alone.
    tiny.fill(Qt::white);
    QImage untouched = WhiteImage(40, 40);
    std::mt19937 tinyRandom(6);
    ScatterGrains(untouched, 100, writeBytes(QStringLiteral("TINY.bmp"), ChannelFormBytes(tiny, forms[0])),
                  Rust, tinyRandom);
    EXPECT_EQ(CompareImages(untouched, WhiteImage(40, 40)).toStdString(), "same")
        << "2 x 2 white strip, core header";

    // The same core-header strip once more, with 2 MiB between header and pixels. The generator
    // starts from seed 6 again, so the picture must equal the one made from the 24-bit file.
    QImage big = WhiteImage(400, 400);
    std::mt19937 random(6);
    ScatterGrains(
        big, 100,
        writeBytes(QStringLiteral("BIGCORE.bmp"), WithGap(ChannelFormBytes(strip, forms[0]), 2 << 20)), Rust,
        random);
    EXPECT_EQ(CompareImages(big, expected).toStdString(), "same") << "core header, 2 MiB file";
}

TEST_F(ScatterGrainsTest, ReadsEveryBitDepth)
{
    // One strip is written in many encodings. Being black and white it survives each of them
    // exactly, so every file must give the same picture as the 24-bit one.
    const QImage strip = BlackAndWhiteStrip(10, 10, 51);
    const QString reference = writeStrip(QStringLiteral("DEPTH24"), strip);
    const struct
    {
        const char *name;
        QString file;
    } cases[] = {
        {"1 bit", writeStrip(QStringLiteral("DEPTH1"), strip.convertToFormat(QImage::Format_Mono))},
        {"indexed", writeStrip(QStringLiteral("DEPTH8"), strip.convertToFormat(QImage::Format_Indexed8))},
        {"16 bits 5-5-5",
         writeBytes(QStringLiteral("DEPTH16.bmp"), BitmapFileBytes(strip, BitmapLayout::Rgb555))},
        {"16 bits 5-6-5 masks",
         writeBytes(QStringLiteral("DEPTH565.bmp"), BitmapFileBytes(strip, BitmapLayout::Rgb565))},
        {"32 bits", writeBytes(QStringLiteral("DEPTH32.bmp"), BitmapFileBytes(strip, BitmapLayout::Rgb32))},
        {"32 bits with masks",
         writeBytes(QStringLiteral("DEPTH32M.bmp"), BitmapFileBytes(strip, BitmapLayout::Masked32))},
        {"24 bits, 2 MiB file", writeBytes(QStringLiteral("BIG24.bmp"),
                                           WithGap(BitmapFileBytes(strip, BitmapLayout::Rgb24), 2 << 20))},
        {"16 bits, 2 MiB file", writeBytes(QStringLiteral("BIG16.bmp"),
                                           WithGap(BitmapFileBytes(strip, BitmapLayout::Rgb555), 2 << 20))},
        {"8 bits, run lengths", writeBytes(QStringLiteral("RLE8.bmp"), RunLengthBytes(strip, 8))},
        {"4 bits, run lengths", writeBytes(QStringLiteral("RLE4.bmp"), RunLengthBytes(strip, 4))},
        {"4 bits, run lengths, 2 MiB file",
         writeBytes(QStringLiteral("BIGRLE4.bmp"), WithGap(RunLengthBytes(strip, 4), 2 << 20))},
    };
    // Painted by the renderer from the 24-bit file; each case below starts from the same seed and
    // so places its grains alike.
    QImage expected = WhiteImage(400, 400);
    std::mt19937 referenceRandom(6);
    ScatterGrains(expected, 100, reference, Rust, referenceRandom);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage target = WhiteImage(400, 400);
        std::mt19937 random(6);
        ScatterGrains(target, 100, c.file, Rust, random);
        EXPECT_EQ(CompareImages(target, expected).toStdString(), "same");
    }
}

// A strip named in Windows-1250 bytes is found by its letters and read like any other.
TEST_F(ScatterGrainsTest, ReadsAStripWhoseNameIsNotUtf8)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps file names in UTF-16: there are no names in raw bytes that are not UTF-8";
#endif
    const QImage strip = IrregularStrip(10, 10, 57);
    const QString reference = writeStrip(QStringLiteral("JEMNE_REF"), strip);
    // Written under a plain ASCII name first and renamed below through the C library, because Qt
    // would encode the new name itself and could not produce the single byte wanted.
    const QString utf8 = writeStrip(QStringLiteral("cp1250"), strip);
    // C9 is the letter É in Windows-1250, and alone before a dot it is not valid UTF-8. The escape
    // ends at the dot; a hexadecimal digit there would be taken as part of it.
    const QByteArray native = QFile::encodeName(folder.patternFolder()) + "/JEMN\xc9.bmp";
    ASSERT_EQ(std::rename(QFile::encodeName(utf8).constData(), native.constData()), 0);
    const QString file = FindPatternFile(folder.dataPath(), QStringLiteral("JEMNÉ"));
    // The QString found by its letters must lead back to the exact bytes on the disk, or the file
    // could not be opened.
    ASSERT_EQ(NativeFileName(file), native);

    QImage actual = WhiteImage(400, 400);
    QImage expected = WhiteImage(400, 400);
    std::mt19937 random(12);
    std::mt19937 referenceRandom(12);
    // The reference reads a copy with an ASCII name and the same content, so only the handling of
    // the name differs between the two pictures.
    ScatterGrains(actual, 100, file, Rust, random);
    ReferenceScatter(expected, 100, reference, Rust, referenceRandom);
    EXPECT_EQ(CompareImages(actual, expected).toStdString(), "same");
    EXPECT_NE(CompareImages(actual, WhiteImage(400, 400)).toStdString(), "same");

    // A message about it names the file as the user reads its name.
    ASSERT_EQ(std::remove(native.constData()), 0);
    // Puts a file of two bytes, no bitmap at all, under the same raw name to provoke an error
    // message.
    ASSERT_EQ(std::rename(QFile::encodeName(writeBytes(QStringLiteral("x.bmp"), "BM")).constData(),
                          native.constData()),
              0);
    try {
        ScatterGrains(actual, 100, file, Rust, random);
        ADD_FAILURE() << "no error";
    } catch (const KalvenorError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("/JEMNÉ.bmp“"))) << error.message().toStdString();
    }
    std::remove(native.constData()); // QTemporaryDir cannot see it
}

TEST_F(ScatterGrainsTest, SeesEveryChangeToTheStrip)
{
    // Two strips of the same size give files of the same length; the second is given the
    // first one's time stamp, so only the content tells them apart.
    const QImage first = IrregularStrip(10, 10, 61);
    const QImage second = IrregularStrip(10, 10, 62);
    const QString file = writeStrip(QStringLiteral("CHANGE"), first);
    const QDateTime stamp = QFileInfo(file).lastModified();
    const qint64 size = QFileInfo(file).size();

    // Draws the file under test and compares it with the reference's picture of the strip it
    // should hold now. The reference reads a second file of its own, so nothing the renderer kept
    // can reach it.
    const auto scatter = [&](const QImage &stripNow) {
        QImage actual = WhiteImage(400, 400);
        QImage expected = WhiteImage(400, 400);
        std::mt19937 random(8);
        std::mt19937 referenceRandom(8);
        ScatterGrains(actual, 100, file, Rust, random);
        writeStrip(QStringLiteral("CHANGE_REF"), stripNow);
        ReferenceScatter(expected, 100, folder.patternFolder() + QStringLiteral("/CHANGE_REF.bmp"), Rust,
                         referenceRandom);
        EXPECT_EQ(CompareImages(actual, expected).toStdString(), "same");
        return actual;
    };
    const QImage withFirst = scatter(first);

    // The drawing above gave the renderer the chance to keep the first strip; from here on the
    // same path holds other pixels.
    writeStrip(QStringLiteral("CHANGE"), second);
    {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // Both premises are checked: were the length or the time stamp different, the test would pass
    // without a look at the content.
    ASSERT_EQ(QFileInfo(file).size(), size);
    ASSERT_EQ(QFileInfo(file).lastModified(), stamp);
    const QImage withSecond = scatter(second);
    EXPECT_NE(CompareImages(withSecond, withFirst).toStdString(), "same");

    // Going back to the first strip must give the first picture again, not the one drawn last.
    writeStrip(QStringLiteral("CHANGE"), first);
    EXPECT_EQ(CompareImages(scatter(first), withFirst).toStdString(), "same");
}

// A kept strip whose file grows, shrinks, or is replaced by something that is no regular file.
TEST_F(ScatterGrainsTest, SeesAStripThatChangesItsSizeOrIsNoLongerAFile)
{
    const QString file = folder.patternFolder() + QStringLiteral("/SHIFT.bmp");
    // Writes the strip under the tested name and again for the reference, then compares the two
    // pictures. Successive calls use the same path, so each one asks whether the strip of the call
    // before is still in use.
    const auto expectReference = [&](const QImage &strip, const char *step) {
        SCOPED_TRACE(step);
        writeStrip(QStringLiteral("SHIFT"), strip);
        writeStrip(QStringLiteral("SHIFT_REF"), strip);
        QImage actual = WhiteImage(400, 400);
        QImage expected = WhiteImage(400, 400);
        std::mt19937 random(3);
        std::mt19937 referenceRandom(3);
        ScatterGrains(actual, 100, file, Rust, random);
        ReferenceScatter(expected, 100, folder.patternFolder() + QStringLiteral("/SHIFT_REF.bmp"), Rust,
                         referenceRandom);
        EXPECT_EQ(CompareImages(actual, expected).toStdString(), "same");
    };
    // The strips measure 100 x 10, 120 x 12 and 30 x 6, so both the file's length and the size of
    // a sprite change at each step.
    expectReference(IrregularStrip(10, 10, 81), "first");
    expectReference(IrregularStrip(10, 12, 82), "longer");
    expectReference(IrregularStrip(5, 6, 83), "shorter");
    {
        // Another file of the same length and time stamp put in its place, as a safe save does.
        SCOPED_TRACE("replaced");
        const QImage other = IrregularStrip(5, 6, 84);
        const QDateTime stamp = QFileInfo(file).lastModified();
        const QString replacement = writeStrip(QStringLiteral("SHIFT_NEW"), other);
        {
            QFile touched(replacement);
            ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
            ASSERT_TRUE(touched.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        ASSERT_EQ(QFileInfo(replacement).size(), QFileInfo(file).size());
        // QFile::rename does not overwrite, so the old file has to go first.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::rename(replacement, file));
        QImage actual = WhiteImage(400, 400);
        QImage expected = WhiteImage(400, 400);
        std::mt19937 random(3);
        std::mt19937 referenceRandom(3);
        ScatterGrains(actual, 100, file, Rust, random);
        writeStrip(QStringLiteral("SHIFT_REF"), other);
        ReferenceScatter(expected, 100, folder.patternFolder() + QStringLiteral("/SHIFT_REF.bmp"), Rust,
                         referenceRandom);
        EXPECT_EQ(CompareImages(actual, expected).toStdString(), "same");
    }

    // Here the path leads to no strip at all. The renderer must paint nothing and throw nothing,
    // also when it still holds the strip that was there a moment ago.
    const auto expectNothing = [&](const char *step) {
        SCOPED_TRACE(step);
        const QImage before = PatternedImage(400, 400, QImage::Format_RGB32);
        QImage target = before;
        std::mt19937 random(4);
        EXPECT_NO_THROW(ScatterGrains(target, 100, file, Rust, random));
        EXPECT_EQ(CompareImages(target, before).toStdString(), "same");
    };
    ASSERT_TRUE(QFile::remove(file));
    expectNothing("removed");
    ASSERT_TRUE(QDir(folder.patternFolder()).mkdir(QStringLiteral("SHIFT.bmp")));
    expectNothing("a folder");
#ifdef Q_OS_UNIX
    // The folder has to give up the name before the pipe can take it.
    ASSERT_TRUE(QDir(folder.patternFolder()).rmdir(QStringLiteral("SHIFT.bmp")));
    // Opening a pipe for reading waits until someone opens it for writing. Nobody does here, so a
    // renderer that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    expectNothing("a pipe, which must not wait for a writer");
#endif
}

// One grain per call (120 x 120 target, strip of ten 10 x 10 sprites, 1 %), many calls from one
// seeded generator: positions, sprites and shades must cover their whole ranges evenly. The
// seed is fixed, so the counts are always the same; the bounds are far from them.
template<class Random>
void ExpectUniformDraws(ScatterGrainsTest &test, Random random)
{
    // Sprite k is a run of k + 1 pixels in its top row, so the grain tells its sprite.
    QImage strip = WhiteImage(100, 10, QImage::Format_RGB888);
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i <= k; ++i)
            strip.setPixel(k * 10 + i, 0, qRgb(0, 0, 0));
    const QString file = test.writeStrip(QStringLiteral("RUNS"), strip);
    // The colour of the one grain on the target tells which shade was drawn, so the three shades
    // need to be three different colours.
    const GrainShades shades = GrainShadesOf(Rust);
    const std::map<QRgb, int> shadeIndex = {
        {ToQRgb(shades.lighter), 0}, {ToQRgb(shades.base), 1}, {ToQRgb(shades.darker), 2}};

    // 14400 / 1000 = 14, / 10 = 1, x 1 percent leaves a single grain per call. With 6000 calls
    // each of the 120 columns and rows is expected 50 times.
    constexpr int Size = 120;
    constexpr int Calls = 6000;
    std::array<int, Size> xs{}, ys{};
    std::array<int, 10> sprites{};
    std::array<int, 3> shadeCounts{};
    int spriteSamples = 0;
    QImage target = WhiteImage(Size, Size);
    for (int call = 0; call < Calls; ++call) {
        // The target is wiped each time but the generator runs on, so the calls give 6000
        // consecutive grains of one sequence.
        target.fill(Qt::white);
        ScatterGrains(target, 1, file, Rust, random);
        int x0 = -1, y0 = -1, length = 0;
        QRgb color = 0;
        // The sprites have grain in their top row only, starting at its left end, so the first
        // coloured pixel found is the grain's own position. The run to its right then gives the
        // sprite: length 4 means sprite 3.
        for (int y = 0; y < Size && x0 < 0; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(target.constScanLine(y));
            for (int x = 0; x < Size; ++x)
                if (line[x] != qRgb(255, 255, 255)) {
                    x0 = x;
                    y0 = y;
                    color = line[x];
                    while (x + length < Size && line[x + length] != qRgb(255, 255, 255))
                        ++length;
                    break;
                }
        }
        ASSERT_GE(x0, 0) << "one grain per call";
        ++xs[std::size_t(x0)];
        ++ys[std::size_t(y0)];
        ASSERT_TRUE(shadeIndex.count(color));
        ++shadeCounts[std::size_t(shadeIndex.at(color))];
        // From column 111 on the target's edge may cut the run and make the sprite look like a
        // lower one, so those grains count for position and shade but not for the sprite. About
        // 5550 of the 6000 remain.
        if (x0 <= Size - 10) { // the whole run is visible
            ++sprites[std::size_t(length - 1)];
            ++spriteSamples;
        }
    }
    // Adds up the squared distances from the expected count, each divided by that count. For even
    // draws the sum lies near the number of values less one, which is why the limits below are
    // taken for 119, 8 and 2 degrees of freedom.
    const auto chiSquare = [](const auto &counts, int used, double expected) {
        double sum = 0;
        for (int i = 0; i < used; ++i)
            sum += (counts[std::size_t(i)] - expected) * (counts[std::size_t(i)] - expected) / expected;
        return sum;
    };
    // Six standard deviations above the mean of the statistic.
    const auto bound = [](int degrees) { return degrees + 6.0 * std::sqrt(2.0 * degrees); };
    // The limit for 119 degrees is 119 + 6 x sqrt(238), about 212. The limits of 15 and 100 around
    // the expected 50 also catch a single column or row that is left out or preferred.
    for (const auto *counts : {&xs, &ys}) {
        EXPECT_GT(*std::min_element(counts->begin(), counts->end()), 15);
        EXPECT_LT(*std::max_element(counts->begin(), counts->end()), 100);
        EXPECT_LT(chiSquare(*counts, Size, Calls / double(Size)), bound(Size - 1));
    }
    // Sprites 0 to 8; the last sprite of the strip is never used.
    for (int k = 0; k < 9; ++k)
        EXPECT_GT(sprites[std::size_t(k)], spriteSamples / 9 / 2) << "sprite " << k;
    EXPECT_EQ(sprites[9], 0);
    // The nine sprites share the samples evenly, about 617 each. The limit is 8 + 6 x sqrt(16) =
    // 32.
    EXPECT_LT(chiSquare(sprites, 9, spriteSamples / 9.0), bound(8));
    for (int s = 0; s < 3; ++s)
        EXPECT_GT(shadeCounts[std::size_t(s)], Calls / 3 / 2) << "shade " << s;
    // 2000 of each shade are expected, and the limit is 2 + 6 x sqrt(4) = 14.
    EXPECT_LT(chiSquare(shadeCounts, 3, Calls / 3.0), bound(2));
}

TEST_F(ScatterGrainsTest, PositionsSpritesAndShadesAreUniform)
{
    ExpectUniformDraws(*this, std::mt19937(2024));
}

// The generator of every clock-seeded call, seeded here with fixed numbers.
TEST_F(ScatterGrainsTest, PositionsSpritesAndShadesAreUniformWithTheClockSeededGenerator)
{
    ExpectUniformDraws(*this, GrainRandom(2024, 7));
}

TEST(GrainRandom, SeedsAndStreamsGiveDifferentSequences)
{
    // The generator comes in by value, so four numbers are drawn from a copy that starts where its
    // constructor put it.
    const auto first = [](GrainRandom random) {
        std::array<std::uint32_t, 4> numbers{};
        for (auto &n : numbers)
            n = random();
        return numbers;
    };
    // The same pair repeats the sequence; changing either number alone, the first or the second,
    // has to give another one.
    EXPECT_EQ(first(GrainRandom(1, 1)), first(GrainRandom(1, 1)));
    EXPECT_NE(first(GrainRandom(1, 1)), first(GrainRandom(2, 1)));
    EXPECT_NE(first(GrainRandom(1, 1)), first(GrainRandom(1, 2)));
    EXPECT_FALSE(ClockSeededRandom() == ClockSeededRandom()) << "a new seed on every call";
}

TEST_F(ScatterGrainsTest, EveryClockSeededCallIsANewArrangement)
{
    const QString file = writeStrip(QStringLiteral("CLOCK"), IrregularStrip(10, 10, 71));
    QImage first = WhiteImage(400, 400);
    QImage second = WhiteImage(400, 400);
    // No generator is passed here, so each call seeds its own. The next two checks need both
    // facts: that the first call painted something and that the second painted something else.
    ScatterGrains(first, 100, file, Rust);
    ScatterGrains(second, 100, file, Rust);
    EXPECT_NE(CompareImages(first, WhiteImage(400, 400)).toStdString(), "same");
    EXPECT_NE(CompareImages(first, second).toStdString(), "same");
}

} // namespace

namespace {

TEST(GrainRandomTest, MovingAheadIsDrawingThatManyNumbers)
{
    // The distances include 0, which must change nothing, and 131073, which is 2^17 + 1 and so has
    // one high and one low bit set.
    for (const std::uint64_t delta : {0u, 1u, 2u, 7u, 1000u, 131073u}) {
        SCOPED_TRACE(delta);
        GrainRandom drawn(0xC0FFEE, 3);
        GrainRandom moved = drawn;
        // Draws the numbers one by one as the slow but plain way. Both the state and the next
        // number must then agree with the single jump.
        for (std::uint64_t n = 0; n < delta; ++n)
            drawn();
        moved.advance(delta);
        EXPECT_TRUE(moved == drawn);
        EXPECT_EQ(moved(), drawn());
    }
}

TEST(GrainRandomTest, SteppingBackGivesTheNumbersInReverse)
{
    for (const int count : {1, 2, 5, 1000}) {
        SCOPED_TRACE(count);
        const GrainRandom start(0xBADC0DE, 11);
        GrainRandom random = start;
        std::vector<std::uint32_t> drawn;
        for (int n = 0; n < count; ++n)
            drawn.push_back(random());
        // Keeps the state after the last number, so that the way back and then forward again can
        // be checked against both ends.
        const GrainRandom end = random;
        // previous() undoes one step and returns the number that step had given. After drawing a,
        // then b, it gives b first and then a, so the list is read from its end.
        for (int n = count - 1; n >= 0; --n)
            EXPECT_EQ(random.previous(), drawn[std::size_t(n)]) << "number " << n;
        EXPECT_TRUE(random == start);
        random.advance(std::uint64_t(count));
        EXPECT_TRUE(random == end);
    }
}

// One fill of 1 x 1 or 2 x 2 grains with the program's generator: the plain reference's picture
// with one thread and several, dense enough to cover the picture or not, and the generator ends
// after the fill's last grain.
TEST_F(ScatterGrainsTest, FineGrainsWithTheProgramsGeneratorPaintWhatTheReferencePaints)
{
    // The dense 1 x 1 case has 160000 / 10 x 100 = 1600000 grains, ten for each pixel, so later
    // grains cover earlier ones many times and the order decides what is seen. The sparse one has
    // 10087 / 10 = 1008, x 20 = 20160, about two for each pixel, which leaves part of the ground
    // bare.
    const struct
    {
        const char *name;
        QImage strip;
        QSize target;
        int percent;
    } cases[] = {
        {"1 x 1, dense", SolidStrip(1, 1, qRgb(0, 0, 0)), {400, 400}, 100},
        {"1 x 1, sparse", SolidStrip(1, 1, qRgb(0, 0, 0)), {131, 77}, 20},
        {"1 px sprites, some of them background", IrregularStrip(100, 1, 41), {400, 400}, 100},
        {"2 px sprites, odd target size", IrregularStrip(20, 2, 42), {399, 401}, 100},
        {"2 px sprites, sparse", IrregularStrip(5, 2, 43), {64, 300}, 30},
        {"one row", IrregularStrip(3, 2, 44), {250, 1}, 100},
    };
    const GrainShades shades = GrainShadesOf(Rust);
    // The reference picks from this array by the shade number it draws, so the order lighter,
    // base, darker has to be the one the renderer uses.
    const QRgb colors[3] = {ToQRgb(shades.lighter), ToQRgb(shades.base), ToQRgb(shades.darker)};
    for (const auto &c : cases) {
        const QString file = writeStrip(QStringLiteral("FINE"), c.strip);
        const QImage before = PatternedImage(c.target.width(), c.target.height(), QImage::Format_RGB32);
        QImage expected = before;
        // The reference paints each case once. Its generator is left at the state after the last
        // grain, which the runs with each number of threads are compared with.
        GrainRandom referenceRandom(99, 5);
        ReferenceScatter(expected, c.percent, file, colors, referenceRandom);
        for (const int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            // The number of threads must show neither in the pixels nor in the generator: each run
            // starts from the same seed and must stop at the same state.
            GrainRender::UseRenderThreads(threads, 0);
            QImage actual = before;
            GrainRandom random(99, 5);
            ScatterGrains(actual, c.percent, file, Rust, random);
            EXPECT_EQ(CompareImages(actual, expected).toStdString(), "same");
            EXPECT_TRUE(random == referenceRandom) << "the generator ends after the last grain";
        }
    }
    // Returns the thread setting to 0 for the tests that follow; this test has no TearDown of its
    // own to do it.
    GrainRender::UseRenderThreads(0);
}

} // namespace

namespace {

// Bytes after the pixels a strip's header describes are no part of the strip: the strip draws
// as without them, whatever they hold, and a change to its pixels is still seen. Bytes the
// reader skips before the pixels count no more.
TEST_F(ScatterGrainsTest, BytesBeyondThePixelsPlayNoPart)
{
    const QImage first = IrregularStrip(10, 10, 71);
    const QImage second = IrregularStrip(10, 10, 72);
    // 8 MiB is far more than the strip's 100 x 10 pixels need, so the pixels are a tiny part of
    // the file.
    const QByteArray padding(8 << 20, '\x5A');
    const QString clean = writeStrip(QStringLiteral("CLEAN"), first);
    const QString file = folder.patternFolder() + QStringLiteral("/PADDED.bmp");
    const auto bitmap = [](const QImage &strip) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        strip.save(&buffer, "BMP");
        return bytes;
    };
    const auto scatter = [&](const QString &strip) {
        QImage picture = WhiteImage(400, 400);
        std::mt19937 random(3);
        ScatterGrains(picture, 100, strip, Rust, random);
        return picture;
    };
    // Drawn from a file without any extra bytes, with the same seed as each later drawing.
    const QImage expected = scatter(clean);
    // The three files share one name and hold the same strip, so a change in the bytes around the
    // pixels must not change the picture.
    for (const auto &[name, bytes] :
         {std::pair{"8 MiB after the pixels", bitmap(first) + padding},
          std::pair{"other bytes after the pixels", bitmap(first) + QByteArray(8 << 20, '\x01')},
          std::pair{"1 MiB skipped before the pixels, 8 MiB after",
                    WithGap(bitmap(first), 1 << 20) + padding}}) {
        SCOPED_TRACE(name);
        writeBytes(QStringLiteral("PADDED.bmp"), bytes);
        EXPECT_EQ(CompareImages(scatter(file), expected).toStdString(), "same");
        // The second drawing finds the file unchanged, so it also covers a strip that the renderer
        // kept from the first.
        EXPECT_EQ(CompareImages(scatter(file), expected).toStdString(), "same") << "drawn again";
    }
    // The same file length, other pixels: seen at the next drawing.
    writeBytes(QStringLiteral("PADDED.bmp"), bitmap(second) + padding);
    // The second strip in a file of its own, without extra bytes, gives the picture that the
    // padded file must now match.
    writeStrip(QStringLiteral("CLEAN2"), second);
    EXPECT_EQ(CompareImages(scatter(file), scatter(folder.patternFolder() + QStringLiteral("/CLEAN2.bmp")))
                  .toStdString(),
              "same");
}

// A strip beyond the bounds is refused with its size named, before it is decoded.
TEST_F(ScatterGrainsTest, RefusesAStripTooLargeForAGrainStrip)
{
    // Each case breaks exactly one limit. 16385 is one column too many, 257 one row too many, and
    // 8192 x 129 = 1056768 pixels exceeds 1048576 although both sides are allowed. The strip of 10
    // x 257 holds no whole sprite, yet it is refused and not merely left undrawn.
    const struct
    {
        const char *name;
        QImage strip;
        const char *size;
    } cases[] = {
        {"too wide", SolidStrip(16385, 1, qRgb(0, 0, 0)), "16385 × 1"},
        {"too high", SolidStrip(10, 257, qRgb(0, 0, 0)), "10 × 257"},
        {"too many pixels", SolidStrip(8192, 129, qRgb(0, 0, 0)), "8192 × 129"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeStrip(QStringLiteral("HUGE"), c.strip);
        QImage picture = WhiteImage(400, 400);
        std::mt19937 random(3);
        try {
            ScatterGrains(picture, 100, file, Rust, random);
            ADD_FAILURE() << "no error";
        } catch (const KalvenorError &error) {
            // The whole message is compared, so the size and all three limits in its text are part
            // of what the test fixes: a changed limit has to be changed here as well.
            EXPECT_EQ(error.message(),
                      QStringLiteral("Vzor zrna „%1“ nelze načíst: proužek %2 bodů je příliš velký "
                                     "(nejvýše 16384 × 256 bodů a 1048576 bodů celkem).")
                          .arg(QDir::toNativeSeparators(file), QString::fromUtf8(c.size)));
        }
        EXPECT_EQ(CompareImages(picture, WhiteImage(400, 400)).toStdString(), "same");
    }
    // The largest allowed strips are drawn.
    for (const QImage &strip : {SolidStrip(16384, 1, qRgb(0, 0, 0)), SolidStrip(256, 256, qRgb(0, 0, 0))}) {
        QImage picture = WhiteImage(400, 400);
        std::mt19937 random(3);
        EXPECT_NO_THROW(
            ScatterGrains(picture, 100, writeStrip(QStringLiteral("LARGEST"), strip), Rust, random));
    }
}

} // namespace
