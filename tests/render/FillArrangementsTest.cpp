// Each fill keeps its arrangement while the design is open: the seeds follow the document's
// fills, and the picture drawn with them keeps the other fills' grains where they were.
#include "core/DesignDocument.h"
#include "render/FillArrangements.h"
#include "support/PantoneListScope.h"
#include "support/ProgramFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Builds a fill whose settings are texts in the order colour index, coverage in percent, pattern
// name, "0". A hidden fill differs from a shown one only in the 0 before the settings.
Fill MakeFill(const QString &caption, int pantone, int coverage, const QString &grain, bool shown = true)
{
    return Fill{caption, shown ? 1 : 0, {QString::number(pantone), QString::number(coverage), grain, u"0"_s}};
}

// A, B and C use colour entries 0, 1 and 2, and A and C share a pattern, so a seed can't be told
// by the pattern name. The pattern files are needed only where the design is drawn; the seed tests
// never write them.
DesignRecord ThreeFills()
{
    return DesignRecord{-1,
                        {MakeFill(u"A"_s, 0, 30, u"JEMNE"_s), MakeFill(u"B"_s, 1, 30, u"HRUBE"_s),
                         MakeFill(u"C"_s, 2, 20, u"JEMNE"_s)}};
}

TEST(FillArrangements, SeedsFollowTheFillsAndOnlyAChangedFillGetsANewOne)
{
    // For each change: the positions of the seeds before it that each fill has after it, -1
    // for a new seed.
    const struct
    {
        const char *name;
        std::function<void(DesignDocument &)> change;
        QList<int> from;
    } cases[] = {
        {"insert",
         [](DesignDocument &d) { d.insertFill(1, MakeFill(u"N"_s, 0, 5, u"JEMNE"_s)); },
         {0, -1, 1, 2}},
        {"remove", [](DesignDocument &d) { d.removeFill(0); }, {1, 2}},
        {"move", [](DesignDocument &d) { d.moveFill(0, 2); }, {1, 2, 0}},
        {"hide", [](DesignDocument &d) { d.switchFill(1); }, {0, -1, 2}},
        {"edit",
         [](DesignDocument &d) { d.replaceFill(2, MakeFill(u"C"_s, 3, 40, u"HRUBE"_s)); },
         {0, 1, -1}},
        {"base colour", [](DesignDocument &d) { d.setBaseColor(2); }, {0, 1, 2}},
        {"move, undone",
         [](DesignDocument &d) {
             // Undoing must bring back the seeds in their old places, not merely give the fills
             // new ones: every fill gets the seed it had before the move.
             d.moveFill(0, 2);
             d.undo();
         },
         {0, 1, 2}},
        {"replaced", [](DesignDocument &d) { d.replace(ThreeFills()); }, {-1, -1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DesignDocument document;
        document.replace(ThreeFills());
        // It points to the document, so it is declared after it and destroyed before it. The
        // changes below go to the document alone, and the seeds have to follow by themselves.
        FillArrangements arrangements(&document);
        const FillSeeds before = arrangements.seeds();
        ASSERT_EQ(before.size(), 3);
        c.change(document);
        const FillSeeds after = arrangements.seeds();
        ASSERT_EQ(after.size(), c.from.size());
        ASSERT_EQ(after.size(), document.fillCount());
        // For "insert" the list is 0, -1, 1, 2: fill 1 must have a seed not seen before, and fill
        // 2 must have the seed that was at position 1. For "move", A B C becomes B C A, hence 1,
        // 2, 0.
        for (int i = 0; i < after.size(); ++i) {
            if (c.from[i] >= 0)
                EXPECT_EQ(after[i], before[c.from[i]]) << "fill " << i;
            else
                EXPECT_FALSE(before.contains(after[i])) << "fill " << i;
        }
    }
}

TEST(FillArrangements, NewArrangementGivesEveryFillANewSeedAndSaysSo)
{
    DesignDocument document;
    document.replace(ThreeFills());
    FillArrangements arrangements(&document);
    const FillSeeds before = arrangements.seeds();
    QSignalSpy renewed(&arrangements, &FillArrangements::renewed);
    arrangements.renewAll();
    EXPECT_EQ(renewed.count(), 1);
    ASSERT_EQ(arrangements.seeds().size(), 3);
    for (const std::uint64_t seed : arrangements.seeds())
        EXPECT_FALSE(before.contains(seed));
    EXPECT_FALSE(document.isModified()) << "a new arrangement is no change of the design";
}

TEST(FillArrangements, HidingAFillLeavesTheOthersGrainsWhereTheyWere)
{
    ProgramFolder folder;
    folder.writeStrip(u"JEMNE"_s, 10, 6);
    folder.writeStrip(u"HRUBE"_s, 10, 14);
    const ColorValue red = MakeColorValue(200, 0, 0), green = MakeColorValue(0, 160, 0),
                     blue = MakeColorValue(0, 0, 220);
    // Fill A is painted red, B green and C blue; the fourth entry is used by no fill here.
    PantoneListScope pantone{red, green, blue, MakeColorValue(90, 90, 90)};

    DesignDocument document;
    document.replace(ThreeFills());
    FillArrangements arrangements(&document);
    // Reads the fills and seeds anew on each call, so a change to either shows in the next
    // picture. A new QImage has uninitialised pixels, so the comparisons also rely on
    // ComposeDesign painting the ground.
    const auto draw = [&] {
        QImage picture(400, 400, QImage::Format_RGB32);
        ComposeDesign(picture, 0, document.fills(), folder.dataPath(), arrangements.seeds());
        return picture;
    };
    const QImage first = draw();
    EXPECT_EQ(draw(), first) << "a redraw moved the grains";

    // The last fill lies on top: where it painted, it paints the same after the middle fill
    // is hidden, and nowhere else.
    document.switchFill(1);
    const QImage hidden = draw();
    // Fill C alone, with its own seed. A hidden fill keeps its place in the list, so C's seed is
    // still at position 2.
    QImage lastOnly(400, 400, QImage::Format_RGB32);
    ComposeDesign(lastOnly, 0, {MakeFill(u"C"_s, 2, 20, u"JEMNE"_s)}, folder.dataPath(),
                  FillSeeds{arrangements.seeds()[2]});
    int lastPixels = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            // The ground is black, the 0 passed to ComposeDesign, so a black pixel is one that C
            // did not reach. The mask leaves out the unused top byte.
            if ((lastOnly.pixel(x, y) & 0xffffff) == 0)
                continue;
            ++lastPixels;
            ASSERT_EQ(hidden.pixel(x, y), lastOnly.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(first.pixel(x, y), lastOnly.pixel(x, y)) << x << "," << y;
        }
    // Without a fair number of compared pixels the loop above would prove nothing.
    EXPECT_GT(lastPixels, 1000);

    // A new arrangement moves them all.
    arrangements.renewAll();
    const QImage renewed = draw();
    // Some pixels of C's old area get the same colour again by chance, so the test asks for fewer
    // than half, not for none.
    int same = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            same += (lastOnly.pixel(x, y) & 0xffffff) != 0 && renewed.pixel(x, y) == lastOnly.pixel(x, y);
    EXPECT_LT(same, lastPixels / 2);
}

} // namespace
