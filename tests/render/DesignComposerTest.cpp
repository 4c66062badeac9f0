// The sample picture from the base colour and the fill rows.
#include "support/RenderReference.h"
#include "render/DesignComposer.h"
#include "render/Grafikon.h"
#include "render/RenderThreads.h"
#include "render/StampPath.h"
#include "support/PantoneListScope.h"
#include "support/PictureColors.h"
#include "support/ProgramFolder.h"
#include "util/KalvenorError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const ColorValue Red = MakeColorValue(255, 0, 0);
const ColorValue Blue = MakeColorValue(0, 0, 255);
// White and PaleLinen have a lighter shade of 255,255,255, which the picture shows as the base
// colour. Red and Blue have no white shade, so their grains are visible in full.
const ColorValue White = MakeColorValue(255, 255, 255);
const ColorValue PaleLinen = MakeColorValue(250, 240, 230);
const ColorValue Leaf = MakeColorValue(60, 180, 75);

// PANTONE indexes of the list the fixture makes.
enum Index
{
    // The order must follow the colours given to the fixture's PantoneListScope. RedIndex is 0 and
    // LeafIndex 4, so a row whose index text is "0" means red.
    RedIndex,
    BlueIndex,
    WhiteIndex,
    PaleLinenIndex,
    LeafIndex
};

// Builds a row as the composer receives it, with text sub-items in the order colour index,
// coverage in percent, grain name. The numbers always come out as well-formed decimal text; a test
// of malformed text has to build its Fill itself.
Fill Row(int index, int percent, const char *grain, bool shown = true)
{
    return Fill{
        QString(),
        shown ? 1 : 0,
        {QString::number(index), QString::number(percent), QString::fromUtf8(grain), QStringLiteral("0")}};
}

// Magenta is neither a colour of the list nor a shade of one, so a pixel the composer fails to
// paint stands out in every comparison.
QImage NewPicture(QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(400, 400, format);
    picture.fill(Qt::magenta); // whatever was there before must go
    return picture;
}

using TestPictures::ColorsIn;

// Without the alpha byte, to compare with pixels masked the same way.
QRgb Rgb(ColorValue c)
{
    return ToQRgb(c) & 0xFFFFFF;
}

// Gives each test its own program folder with two pattern strips and a five-colour PANTONE list.
// compose() and reference() draw the same rows from the same seed, so their pictures can be
// compared pixel by pixel.
class DesignComposerTest : public testing::Test
{
protected:
    DesignComposerTest()
    {
        // Irregular grains on white: about half of each sprite.
        for (const auto &[name, sprites, size, seed] :
             {std::tuple{"ZRNO A", 10, 10, 1u}, std::tuple{"ZRNO B", 10, 12, 2u}}) {
            // The sprites are square and lie side by side: "ZRNO A" is 100 x 10 pixels, "ZRNO B"
            // 120 x 12.
            QImage strip(sprites * size, size, QImage::Format_RGB888);
            strip.fill(Qt::white);
            // The fixed seed and the fixed order of the loops give the same strip in every run.
            // Another loop order would give other grains.
            std::mt19937 random(seed);
            for (int x = 0; x < strip.width(); ++x)
                for (int y = 0; y < size; ++y)
                    if (random() % 2)
                        strip.setPixel(x, y, qRgb(0, 0, 0));
            folder.writePatternImage(QString::fromLatin1(name), strip);
        }
        dataPath = folder.dataPath();
    }

    // The generator starts anew at every call and all rows draw from it in turn, so a row's
    // arrangement depends on how many numbers the rows before it took.
    QImage compose(const QList<Fill> &fills, unsigned seed, ColorValue base = Leaf) const
    {
        QImage picture = NewPicture();
        std::mt19937 random(seed);
        ComposeDesign(picture, base, fills, dataPath, random);
        return picture;
    }

    // Must start from the same picture and generator state as compose(), otherwise a difference
    // would say nothing about the composer.
    QImage reference(const QList<Fill> &fills, unsigned seed, ColorValue base = Leaf) const
    {
        QImage picture = NewPicture();
        std::mt19937 random(seed);
        ReferenceCompose(picture, base, fills, dataPath, random);
        return picture;
    }

    ProgramFolder folder;
    PantoneListScope pantone{Red, Blue, White, PaleLinen, Leaf};
    QString dataPath;
};

TEST_F(DesignComposerTest, WithNothingToDrawThePictureIsTheBaseColor)
{
    const struct
    {
        const char *name;
        ColorValue base;
        QList<Fill> fills;
    } cases[] = {
        {"no rows", Leaf, {}},
        {"no rows, no base colour", GetPantoneColor(-1), {}},
        {"hidden rows only",
         PaleLinen,
         {Row(RedIndex, 100, "ZRNO A", false), Row(BlueIndex, 50, "ZRNO B", false)}},
        {"coverage 0", Leaf, {Row(RedIndex, 0, "ZRNO A")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = NewPicture();
        ComposeDesign(picture, c.base, c.fills, dataPath);
        // The set must hold exactly one colour, so a leftover magenta pixel fails as surely as a
        // stray grain.
        EXPECT_EQ(ColorsIn(picture), QSet<QRgb>{ToQRgb(c.base)});
    }
    EXPECT_EQ(GetPantoneColor(-1), 0u) << "no base colour is black";
}

TEST_F(DesignComposerTest, PaintsWhatThePlainReferencePaints)
{
    // The hidden row and the one with a missing pattern stand between drawn rows: a random number
    // taken for either would shift the rows after it. The index "$2" is hexadecimal for
    // WhiteIndex.
    const QList<Fill> design = {
        Row(RedIndex, 50, "ZRNO A"),
        Row(BlueIndex, 50, "ZRNO A"), // the same pattern over the first
        Row(LeafIndex, 100, "ZRNO B", false),
        Row(PaleLinenIndex, 30, "ZRNO B"),
        Row(BlueIndex, 40, "NONE"),
        Fill{QString(),
             1,
             {QStringLiteral("$2"), QStringLiteral("20"), QStringLiteral("zrno b")}}, // hex index, other case
        Row(7, 10, "ZRNO A"), // an index past the list's end: black
        Row(RedIndex, 150, "ZRNO B"),
    };
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(CompareImages(compose(design, seed), reference(design, seed)).toStdString(), "same");
    }
}

// A row that is left out takes no random number either: a design with it draws exactly what
// the design without it draws.
TEST_F(DesignComposerTest, RowsThatCannotBeDrawnAreLeftOut)
{
    // Takes the index and the percentage as raw text, which Row() cannot pass on because it
    // formats integers.
    const auto row = [](const char *index, const char *percent, const char *grain) {
        return Fill{QString(),
                    1,
                    {QString::fromLatin1(index), QString::fromLatin1(percent), QString::fromLatin1(grain),
                     QStringLiteral("0")}};
    };
    // Some of these would draw if handled carelessly. 4294967296 is 2^32, which cut to 32 bits
    // becomes 0, the index of red. "../vzory/ZRNO A" leads back to a strip that exists, so it is
    // the form of the name that rules it out, not a missing file.
    const struct
    {
        const char *name;
        Fill fill;
    } cases[] = {
        {"hidden", Row(RedIndex, 100, "ZRNO A", false)},
        {"no sub-items", Fill{QString(), 1, {}}},
        {"two sub-items", Fill{QString(), 1, {QStringLiteral("0"), QStringLiteral("100")}}},
        {"index not a number", row("red", "100", "ZRNO A")},
        {"index empty", row("", "100", "ZRNO A")},
        {"index with a trailing space", row("0 ", "100", "ZRNO A")},
        {"index past 32 bits", row("4294967296", "100", "ZRNO A")},
        {"percent not a number", row("0", "12%", "ZRNO A")},
        {"percent in floating point", row("0", "1e2", "ZRNO A")},
        {"missing pattern", row("0", "100", "NONE")},
        {"no grain name", row("0", "100", "")},
        {"grain name climbing out of the folder", row("0", "100", "../vzory/ZRNO A")},
        {"grain name with a folder", row("0", "100", "sub/ZRNO A")},
        {"coverage 0", row("0", "0", "ZRNO A")},
        {"negative coverage", row("0", "-20", "ZRNO A")},
    };
    const QList<Fill> alone = {Row(BlueIndex, 60, "ZRNO B")};
    const QImage expected = compose(alone, 11);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the bad row first, a random number taken for it would move the blue grains. With
        // the bad row last, anything it painted or erased would show on top of them.
        const QImage before = compose({c.fill, alone.front()}, 11);
        const QImage after = compose({alone.front(), c.fill}, 11);
        EXPECT_EQ(CompareImages(before, expected).toStdString(), "same");
        EXPECT_EQ(CompareImages(after, expected).toStdString(), "same");
    }
}

TEST_F(DesignComposerTest, GrainsOfALaterRowLieOverAnEarlierRows)
{
    // Each row's grains on their own, from the same stream of random numbers.
    const auto layer = [&](ColorValue color, std::mt19937 &random) {
        // Both layers draw from the one generator, red first, so the blue layer starts where the
        // red one stopped, as it does inside compose(). Swapping the two calls would change both
        // arrangements.
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        ScatterGrains(image, 100, folder.patternFolder() + QStringLiteral("/ZRNO A.bmp"), color, random);
        return image;
    };
    std::mt19937 random(5);
    const QImage redLayer = layer(Red, random);
    const QImage blueLayer = layer(Blue, random);

    const QImage picture = compose({Row(RedIndex, 100, "ZRNO A"), Row(BlueIndex, 100, "ZRNO A")}, 5);
    int overlaps = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb red = redLayer.pixel(x, y) & 0xFFFFFF;
            const QRgb blue = blueLayer.pixel(x, y) & 0xFFFFFF;
            overlaps += red != 0xFFFFFF && blue != 0xFFFFFF;
            // The topmost grain wins: blue if there is one, else red, else the base colour. White
            // can stand for "no grain" here because no shade of red or blue is white.
            const QRgb expected = blue != 0xFFFFFF ? blue : red != 0xFFFFFF ? red : Rgb(Leaf);
            ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
    // Without pixels covered by both rows the order of the rows would go untested.
    EXPECT_GT(overlaps, 1000);
}

// A white grain pixel acts as a hole down to the base colour, not as a pixel left alone: over a
// red row it shows neither white nor red, but the base.
TEST_F(DesignComposerTest, WhiteGrainsLetTheBaseColorThrough)
{
    const struct
    {
        const char *name;
        int index;
        QSet<QRgb> colors; // everything the picture may hold
    } cases[] = {
        // White's lighter shade is white too, its darker one 223, 223, 223.
        {"white", WhiteIndex, {ToQRgb(Leaf), qRgb(223, 223, 223)}},
        // The lighter shade of a very light colour comes out white.
        {"pale linen", PaleLinenIndex, {ToQRgb(Leaf), ToQRgb(PaleLinen), qRgb(241, 211, 181)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier red row under the white grains must not show through them either.
        const QImage picture = compose({Row(c.index, 100, "ZRNO A")}, 3);
        // Equality of the sets also demands that each listed colour occurs, so grains that were
        // not drawn at all would fail here.
        EXPECT_EQ(ColorsIn(picture), c.colors);
        const QImage over = compose({Row(RedIndex, 100, "ZRNO A"), Row(c.index, 100, "ZRNO A")}, 3);
        // The colour set cannot tell whether red gave way at the right pixels, so the picture with
        // the red row is compared with the reference instead.
        EXPECT_EQ(
            CompareImages(over, reference({Row(RedIndex, 100, "ZRNO A"), Row(c.index, 100, "ZRNO A")}, 3))
                .toStdString(),
            "same");
        EXPECT_FALSE(ColorsIn(over).contains(qRgb(255, 255, 255)));
    }
}

TEST_F(DesignComposerTest, AnUnreadablePatternEndsTheDrawingWithTheEarlierRowsShown)
{
    // The text is 21 bytes, so the file has 210, more than the 54 bytes of the usual BMP headers.
    // It is therefore not simply too short to be a bitmap.
    folder.writeFile(QStringLiteral("DATA/vzory/X.bmp"), QByteArray("junk bytes, no bitmap").repeated(10));
    const QList<Fill> design = {Row(RedIndex, 60, "ZRNO A"), Row(BlueIndex, 60, "X"),
                                Row(LeafIndex, 60, "ZRNO B")};
    QImage picture = NewPicture();
    std::mt19937 random(21);
    // Unlike a missing pattern, which only drops its row, a damaged one throws. The picture then
    // holds the base colour and the first row; the third row, though drawable, is not reached.
    EXPECT_THROW(ComposeDesign(picture, PaleLinen, design, dataPath, random), KalvenorError);
    EXPECT_EQ(CompareImages(picture, compose({design.front()}, 21, PaleLinen)).toStdString(), "same");

    // The overload that takes no generator must let the error through as well.
    QImage clockSeeded = NewPicture();
    EXPECT_THROW(ComposeDesign(clockSeeded, PaleLinen, design, dataPath), KalvenorError);
}

TEST_F(DesignComposerTest, EveryRedrawIsANewArrangementOfTheSameColors)
{
    const QList<Fill> design = {Row(RedIndex, 30, "ZRNO A")};
    QImage first = NewPicture();
    QImage second = NewPicture();
    // No generator is passed, so each call seeds itself and two calls must not repeat an
    // arrangement.
    ComposeDesign(first, Leaf, design, dataPath);
    ComposeDesign(second, Leaf, design, dataPath);
    EXPECT_NE(CompareImages(first, second).toStdString(), "same");
    const GrainShades shades = GrainShadesOf(Red);
    const QSet<QRgb> allowed = {ToQRgb(Leaf), ToQRgb(shades.lighter), ToQRgb(shades.base),
                                ToQRgb(shades.darker)};
    // Sets are compared for equality: all three shades of red must occur, and at 30 % some of the
    // base colour must stay uncovered.
    EXPECT_EQ(ColorsIn(first), allowed);
    EXPECT_EQ(ColorsIn(second), allowed);
}

TEST_F(DesignComposerTest, PicturesOfOtherFormatsGetTheSamePicture)
{
    const QList<Fill> design = {Row(RedIndex, 50, "ZRNO A"), Row(WhiteIndex, 50, "ZRNO B")};
    const QImage expected = compose(design, 9);
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_Indexed8}) {
        SCOPED_TRACE(format);
        QImage picture = NewPicture().convertToFormat(format);
        std::mt19937 random(9);
        ComposeDesign(picture, Leaf, design, dataPath, random);
        EXPECT_EQ(CompareImages(picture, expected).toStdString(), "same");
        // An indexed picture is replaced by an RGB32 one, so a caller must not count on its format
        // afterwards. The other formats are kept.
        if (format == QImage::Format_Indexed8)
            EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        else
            EXPECT_EQ(picture.format(), format);
    }
}

// A strip of a single 1 x 1 sprite at 100 % is 1.6 million grains a fill. However many such
// fills a design has, each is drawn with all its grains: the generator gives exactly the
// grains of every fill, and the picture is the plain reference's.
TEST_F(DesignComposerTest, AHeavyDesignIsDrawnInFull)
{
    QImage dot(1, 1, QImage::Format_RGB888);
    dot.fill(Qt::black);
    folder.writePatternImage(QStringLiteral("DOT"), dot);
    constexpr int Full = 1'600'000;
    // 400 * 400 pixels times 10 grains per pixel is 1,600,000. The replay of the generator below
    // relies on this number, so the test stops here if it differs.
    ASSERT_EQ(GrainCount(QSize(400, 400), QSize(1, 1), 100), Full);

    for (const int count : {3, 16}) {
        SCOPED_TRACE(testing::Message() << count << " fills");
        QList<Fill> fills;
        for (int i = 0; i < count; ++i)
            fills.append(Row(i % 2 ? RedIndex : BlueIndex, 100, "DOT"));
        QImage picture = NewPicture();
        std::mt19937 random(12);
        ComposeDesign(picture, Leaf, fills, dataPath, random);
        // Replays the placing of every grain without painting. Two mt19937 objects are equal only
        // if their states are, so one grain too few or too many in any fill leaves them different.
        std::mt19937 expected(12);
        for (int i = 0; i < count * Full; ++i)
            PlaceReferenceGrain(expected, 400, 400, 1);
        EXPECT_TRUE(random == expected) << "every fill stamps " << Full << " grains";
        // The full comparison is made for 3 fills only; with 16 the generator's state and the
        // colours of the top fill are the check.
        if (count == 3) {
            EXPECT_EQ(CompareImages(picture, reference(fills, 12)).toStdString(), "same");
        }
        // The top fill covers all but e^-10 of the picture.
        const GrainShades top = GrainShadesOf(count % 2 ? Blue : Red);
        // The top fill is the last one, i = count - 1: with 3 fills that is i = 2, blue, with 16
        // it is i = 15, red. e^-10 of 160,000 pixels is about 7, while the bound of 159,840
        // tolerates up to 159 uncovered ones.
        int topPixels = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                topPixels +=
                    pixel == ToQRgb(top.lighter) || pixel == ToQRgb(top.base) || pixel == ToQRgb(top.darker);
            }
        EXPECT_GT(topPixels, 400 * 400 * 999 / 1000);
    }
}

} // namespace

namespace {

// The picture of per-fill seeds is each fill's own scatter from its seed, in order, over the
// base colour; a hidden row keeps its seed's place, so no other row changes.
TEST_F(DesignComposerTest, EachFillsSeedGivesItsOwnArrangement)
{
    const QString a = folder.patternFolder() + QStringLiteral("/ZRNO A.bmp");
    const QString b = folder.patternFolder() + QStringLiteral("/ZRNO B.bmp");
    QImage expected = NewPicture();
    expected.fill(QColor::fromRgb(ToQRgb(Leaf)));
    // One generator per row, each started from that row's seed, so neither row depends on how many
    // numbers the other takes.
    GrainRandom first(0x1234), third(0xFEDCBA9876543210u);
    ScatterGrains(expected, 40, a, Red, first);
    ScatterGrains(expected, 70, b, Blue, third);

    // All cases must give the one expected picture. Seeds go by the row's position, so the hidden
    // row uses up 99 without drawing and the blue row still gets the third seed; surplus seeds are
    // ignored.
    const struct
    {
        const char *name;
        QList<Fill> fills;
        FillSeeds seeds;
    } cases[] = {
        {"two rows",
         {Row(RedIndex, 40, "ZRNO A"), Row(BlueIndex, 70, "ZRNO B")},
         {0x1234, 0xFEDCBA9876543210u}},
        {"a hidden row between",
         {Row(RedIndex, 40, "ZRNO A"), Row(LeafIndex, 90, "ZRNO A", false), Row(BlueIndex, 70, "ZRNO B")},
         {0x1234, 99, 0xFEDCBA9876543210u}},
        {"more seeds than rows",
         {Row(RedIndex, 40, "ZRNO A"), Row(BlueIndex, 70, "ZRNO B")},
         {0x1234, 0xFEDCBA9876543210u, 5, 6}},
    };
    // One thread, and fills drawn side by side and stamped in bands.
    for (const int threads : {1, 4}) {
        GrainRender::UseRenderThreads(threads, 0);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            QImage picture = NewPicture();
            ComposeDesign(picture, Leaf, c.fills, dataPath, c.seeds);
            EXPECT_EQ(CompareImages(picture, expected).toStdString(), "same");
        }
    }
    // The thread setting outlives the test, so it is put back for the tests that follow.
    GrainRender::UseRenderThreads(0);

    // Rows without a seed are seeded from the clock: a new arrangement at every call.
    const QList<Fill> design = {Row(RedIndex, 40, "ZRNO A"), Row(BlueIndex, 70, "ZRNO B")};
    QImage once = NewPicture(), again = NewPicture();
    // The single seed fixes the red row, so the two pictures can differ only through the blue row,
    // which has none.
    ComposeDesign(once, Leaf, design, dataPath, FillSeeds{0x1234});
    ComposeDesign(again, Leaf, design, dataPath, FillSeeds{0x1234});
    EXPECT_NE(CompareImages(once, again).toStdString(), "same");
    EXPECT_NE(NewFillSeed(), NewFillSeed());
}

} // namespace

namespace {

// Designs with rows of 1 x 1 and 2 x 2 grains, seeded per row as the window draws them, on
// every stamping path and with one thread and several: the picture is the plain reference's,
// whether the fine rows cover the whole picture or leave pixels to the rows beneath them, and
// whether they are the top rows or lie under coarser ones. A path this processor lacks is
// reported as skipped.
class FineRowsTest : public DesignComposerTest, public testing::WithParamInterface<GrainRender::StampPath>
{
protected:
    void SetUp() override
    {
        // A refused path skips the test body, so the cases never run under another path's name.
        // TearDown() still runs after a skip.
        if (!GrainRender::UseStampPath(GetParam()))
            GTEST_SKIP() << GrainRender::StampPathName(GetParam())
                         << " stamping is not available: this processor or build lacks it";
    }
    // Path and thread count are global settings, and a value left behind would carry over into
    // later tests.
    void TearDown() override
    {
        GrainRender::UseRenderThreads(0);
        GrainRender::UseStampPath(GrainRender::BestStampPath());
    }
};

TEST_P(FineRowsTest, GiveThePlainReferencesPicture)
{
    QImage dot(1, 1, QImage::Format_RGB888);
    dot.fill(Qt::black);
    folder.writePatternImage(QStringLiteral("DOT"), dot);
    // Sprites 0, 2 and 4 are grain, 1 and 3 background; the last is never used.
    QImage dots(6, 1, QImage::Format_RGB888);
    dots.fill(Qt::white);
    // Pixel 5 is grain although its sprite is never used: choosing it would add grains the
    // reference does not have.
    for (const int x : {0, 2, 4, 5})
        dots.setPixel(x, 0, qRgb(0, 0, 0));
    folder.writePatternImage(QStringLiteral("DOTS"), dots);
    // A strip without any grain. Even at 100 % coverage the rows beneath must stay visible, so
    // coverage alone does not make a row opaque.
    QImage blank(1, 1, QImage::Format_RGB888);
    blank.fill(Qt::white);
    folder.writePatternImage(QStringLiteral("BLANK"), blank);
    // 2 x 2 sprites whose left column is never grain: the picture's left column can only show
    // the rows beneath. The third sprite is never used.
    QImage right(6, 2, QImage::Format_RGB888);
    right.fill(Qt::white);
    // The sprites start at x = 0, 2 and 4. The first two have grain only at x = 1 and 3, their
    // right columns. The third fills its left column, so using it by mistake would put grain where
    // none may be.
    for (const auto &[x, y] : {std::pair{1, 0}, {1, 1}, {3, 1}, {4, 0}, {4, 1}, {5, 0}})
        right.setPixel(x, y, qRgb(0, 0, 0));
    folder.writePatternImage(QStringLiteral("RIGHT"), right);
    // 2 x 2 sprites of every shape but the empty one.
    QImage pairs(32, 2, QImage::Format_RGB888);
    pairs.fill(Qt::white);
    // The low four bits of k + 1 are the pixels top left, top right, bottom left and bottom right.
    // For k = 5 that is 6, binary 0110: top right at (11, 0) and bottom left at (10, 1). The last
    // sprite, k = 15, gives 16 with all four bits clear; it is the empty one, and as the last of
    // the strip it is not used.
    for (int k = 0; k < 16; ++k)
        for (int bit = 0; bit < 4; ++bit)
            if ((k + 1) & (1 << bit))
                pairs.setPixel(2 * k + bit % 2, bit / 2, qRgb(0, 0, 0));
    folder.writePatternImage(QStringLiteral("PAIRS"), pairs);

    const struct
    {
        const char *name;
        QSize size;
        QList<Fill> fills;
    } cases[] = {
        // A row's grains scale with the picture: a small one is covered as densely.
        {"dense dots over everything",
         {200, 200},
         {Row(LeafIndex, 60, "ZRNO A"), Row(RedIndex, 100, "DOT"), Row(BlueIndex, 100, "DOT"),
          Row(PaleLinenIndex, 100, "DOT")}},
        {"sparse dots over a coarse row",
         {400, 400},
         {Row(RedIndex, 40, "ZRNO A"), Row(BlueIndex, 10, "DOT"), Row(PaleLinenIndex, 5, "DOTS")}},
        {"dots between coarse rows",
         {233, 177},
         {Row(RedIndex, 100, "DOT"), Row(BlueIndex, 50, "ZRNO B"), Row(PaleLinenIndex, 30, "DOTS")}},
        {"white dots let the base colour through",
         {180, 220},
         {Row(RedIndex, 100, "DOT"), Row(WhiteIndex, 100, "DOT"), Row(BlueIndex, 3, "DOT")}},
        {"a strip that paints nothing on top",
         {150, 90},
         {Row(RedIndex, 70, "ZRNO A"), Row(BlueIndex, 100, "DOTS"), Row(LeafIndex, 100, "BLANK")}},
        {"2 x 2 grains that never reach the left column",
         {201, 157},
         {Row(RedIndex, 80, "ZRNO B"), Row(BlueIndex, 100, "RIGHT"), Row(LeafIndex, 100, "RIGHT")}},
        {"2 x 2 grains of every shape, odd size",
         {399, 401},
         {Row(RedIndex, 100, "PAIRS"), Row(BlueIndex, 100, "DOT"), Row(LeafIndex, 100, "PAIRS")}},
        {"one row of dots", {97, 403}, {Row(RedIndex, 100, "DOTS")}},
        {"dense dots under a coarse top row",
         {220, 180},
         {Row(RedIndex, 100, "DOT"), Row(BlueIndex, 100, "DOT"), Row(LeafIndex, 60, "ZRNO A")}},
        {"fine rows between coarse ones, a coarse one on top",
         {233, 177},
         {Row(RedIndex, 50, "ZRNO B"), Row(BlueIndex, 20, "DOTS"), Row(PaleLinenIndex, 100, "RIGHT"),
          Row(LeafIndex, 40, "ZRNO A")}},
        {"two runs of fine rows",
         {301, 199},
         {Row(RedIndex, 30, "DOT"), Row(BlueIndex, 50, "ZRNO A"), Row(PaleLinenIndex, 10, "PAIRS"),
          Row(LeafIndex, 30, "ZRNO B")}},
    };
    // One seed per row by position, enough for the longest design of four rows; shorter ones leave
    // the rest unused.
    const FillSeeds seeds = {0x1234, 0xFEDCBA9876543210u, 7, 0xC0FFEE};
    for (const auto &c : cases) {
        QImage expected(c.size, QImage::Format_RGB32);
        // Drawn once per case, outside the thread loop: the number of threads must not change a
        // single pixel.
        ReferenceCompose(expected, Leaf, c.fills, dataPath, seeds);
        for (const int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            GrainRender::UseRenderThreads(threads, 0);
            QImage picture(c.size, QImage::Format_RGB32);
            // A new image has undefined contents, so it gets a known colour that no row can
            // produce.
            picture.fill(Qt::magenta);
            ComposeDesign(picture, Leaf, c.fills, dataPath, seeds);
            EXPECT_EQ(CompareImages(picture, expected).toStdString(), "same");
        }
    }
}

// Runs the test once per stamping path, so a failure names the path it belongs to.
INSTANTIATE_TEST_SUITE_P(Paths, FineRowsTest,
                         testing::Values(GrainRender::StampPath::Portable, GrainRender::StampPath::Avx2,
                                         GrainRender::StampPath::Avx512),
                         [](const testing::TestParamInfo<GrainRender::StampPath> &path) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, and each must be unique. Whatever is neither Portable nor
                             // Avx2 is called Avx512, so another path in the list needs a branch
                             // of its own.
                             return std::string(path.param == GrainRender::StampPath::Portable ? "Portable"
                                                : path.param == GrainRender::StampPath::Avx2   ? "Avx2"
                                                                                               : "Avx512");
                         });

} // namespace

namespace {

// A drawing that is cancelled says so, whichever way its rows are drawn; one that is not
// completes.
TEST_F(DesignComposerTest, ACancelledDrawingReportsThatItIsIncomplete)
{
    QImage dot(1, 1, QImage::Format_RGB888);
    dot.fill(Qt::black);
    folder.writePatternImage(QStringLiteral("DOT"), dot);
    // The fine row lies on top, is absent, or lies beneath a coarse one, because each arrangement
    // has to notice the cancelling.
    const struct
    {
        const char *name;
        QList<Fill> fills;
    } cases[] = {
        {"dots on top", {Row(RedIndex, 50, "ZRNO A"), Row(BlueIndex, 100, "DOT")}},
        {"coarse rows only", {Row(RedIndex, 50, "ZRNO A"), Row(BlueIndex, 100, "ZRNO B")}},
        {"dots under a coarse row", {Row(RedIndex, 100, "DOT"), Row(BlueIndex, 50, "ZRNO B")}},
    };
    const FillSeeds seeds = {1, 2};
    for (const int threads : {1, 4}) {
        GrainRender::UseRenderThreads(threads, 0);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            QImage picture = NewPicture();
            // The flag is set before the call, so the outcome does not depend on timing: the
            // drawing must return false with any number of threads.
            const std::atomic<bool> cancelled{true};
            EXPECT_FALSE(ComposeDesign(picture, Leaf, c.fills, dataPath, seeds, cancelled));
            const std::atomic<bool> goOn{false};
            // Draws into the picture the cancelled call left behind. The comparison with the
            // reference below shows that nothing of the unfinished drawing survives a complete
            // one.
            EXPECT_TRUE(ComposeDesign(picture, Leaf, c.fills, dataPath, seeds, goOn));
            QImage expected = NewPicture();
            ReferenceCompose(expected, Leaf, c.fills, dataPath, seeds);
            EXPECT_EQ(CompareImages(picture, expected).toStdString(), "same");
        }
    }
    // Puts the thread setting back, as it would otherwise stay at four for later tests.
    GrainRender::UseRenderThreads(0);
}

} // namespace
