// Redrawing the sample picture off the window's thread.
#include "render/DesignRenderer.h"
#include "support/PantoneListScope.h"
#include "support/ProgramFolder.h"
#include "support/RenderReference.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// Red and Blue become entries 0 and 1 of the colour list that the fixture creates, so the fills
// below name their colour by the index 0 or 1. Leaf is not in that list at first; it goes straight
// into the snapshots as a colour value, and the last test puts it into the list to tell old
// colours from new ones.
const ColorValue Red = MakeColorValue(255, 0, 0);
const ColorValue Blue = MakeColorValue(0, 0, 255);
const ColorValue Leaf = MakeColorValue(60, 180, 75);

// The settings of a fill travel as text, in a fixed order: colour index, percentage, pattern name
// and a final "0". Row(1, 30, "ZRNO") gives "1", "30", "ZRNO", "0". The 1 before them marks the
// fill as shown.
Fill Row(int index, int percent, const char *grain)
{
    return Fill{
        QString(),
        1,
        {QString::number(index), QString::number(percent), QString::fromUtf8(grain), QStringLiteral("0")}};
}

class DesignRendererTest : public testing::Test
{
protected:
    DesignRendererTest()
    {
        QImage block(3, 3, QImage::Format_RGB888);
        block.fill(Qt::black);
        folder.writePatternImage(QStringLiteral("BLOCK"), block);
        // At 40 x 4 this strip holds ten 4 x 4 sprites, while BLOCK above, 3 x 3, is a single one.
        QImage grain(40, 4, QImage::Format_RGB888);
        grain.fill(Qt::black);
        folder.writePatternImage(QStringLiteral("ZRNO"), grain);
        DesignRenderer::SetWaitBudget(0); // every drawing goes on alone
    }
    // The budget is static and outlives the fixture, so the 0 set by the constructor, or the ten
    // minutes one test sets, must not leak into later tests.
    ~DesignRendererTest() override { DesignRenderer::SetWaitBudget(25); }

    // Sixty-four fills of a solid 3 x 3 grain at 100 %: 11.4 million grains, each stamped (the
    // fills above hide none of them entirely), far longer than the budget even on many fast
    // cores.
    DesignSnapshot heavy() const
    {
        QList<Fill> fills;
        FillSeeds seeds;
        for (int i = 0; i < 64; ++i) {
            fills.append(Row(i % 2, 100, "BLOCK"));
            seeds.append(1000 + i);
        }
        return DesignSnapshot::Of({400, 400}, QImage::Format_RGB32, Leaf, fills, seeds, folder.dataPath());
    }

    // A drawing of about 3000 grains: 160000 / 160 = 1000, / 10 = 100, x 30. The seed decides the
    // arrangement, so two snapshots taken with the same seed and colours compare equal.
    DesignSnapshot light(std::uint64_t seed) const
    {
        return DesignSnapshot::Of({400, 400}, QImage::Format_RGB32, Leaf, {Row(1, 30, "ZRNO")}, {seed},
                                  folder.dataPath());
    }

    // Composes on the calling thread, without a renderer, which gives the picture the threaded
    // drawings are measured against. The checks are not fatal, so a picture comes back even after
    // a failure.
    static QImage drawnHere(const DesignSnapshot &design)
    {
        QImage picture;
        QString error;
        EXPECT_TRUE(DesignRenderer::Compose(design, picture, error));
        EXPECT_EQ(error.toStdString(), "");
        return picture;
    }

    // Runs the event loop until the renderer has nothing left to deliver.
    static void waitFor(const DesignRenderer &renderer)
    {
        // Two minutes at most: a drawing that never ends then fails the caller's checks instead of
        // hanging the whole run.
        const QDeadlineTimer deadline(120'000);
        while (renderer.drawing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // One more pass handles events still queued when drawing() turned false, so a late or a
        // second delivery is counted too.
        QCoreApplication::processEvents();
    }

    ProgramFolder folder;
    PantoneListScope pantone{Red, Blue};
};

TEST_F(DesignRendererTest, ALongDrawingIsDeliveredWhenCompleteAndEqualsOneDrawnHere)
{
    DesignRenderer renderer;
    QList<DrawnDesign> delivered;
    QObject::connect(&renderer, &DesignRenderer::pictureDrawn,
                     [&](const DrawnDesign &drawn) { delivered.append(drawn); });
    const DesignSnapshot design = heavy();
    EXPECT_FALSE(renderer.draw(design).has_value()) << "returned before the drawing was done";
    EXPECT_TRUE(renderer.drawing());
    waitFor(renderer);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered.front().error.toStdString(), "");
    EXPECT_EQ(CompareImages(delivered.front().picture, drawnHere(design)).toStdString(), "same");
    EXPECT_FALSE(renderer.finish().has_value()) << "nothing left to wait for";
}

TEST_F(DesignRendererTest, ANewerDrawingSupersedesARunningOne)
{
    DesignRenderer renderer;
    QList<DrawnDesign> delivered;
    QObject::connect(&renderer, &DesignRenderer::pictureDrawn,
                     [&](const DrawnDesign &drawn) { delivered.append(drawn); });
    renderer.draw(heavy());
    renderer.draw(heavy());
    // The light drawing may be done within draw()'s wait: then draw() hands it over itself.
    const std::optional<DrawnDesign> direct = renderer.draw(light(7));
    waitFor(renderer);
    // The last drawing arrives either through the signal or as draw()'s result. Joining both lists
    // makes one check cover both ways, and a drawing handed over twice would make the size 2.
    QList<DrawnDesign> shown = delivered;
    if (direct)
        shown.append(*direct);
    ASSERT_EQ(shown.size(), 1) << "only the latest drawing is shown";
    // The two heavy drawings were requests 1 and 2, so the light one must carry 3.
    EXPECT_EQ(shown.front().request, 3u);
    EXPECT_EQ(CompareImages(shown.front().picture, drawnHere(light(7))).toStdString(), "same");
}

TEST_F(DesignRendererTest, FinishWaitsForTheLatestAndItIsNotDeliveredAgain)
{
    DesignRenderer renderer;
    int delivered = 0;
    QObject::connect(&renderer, &DesignRenderer::pictureDrawn, [&](const DrawnDesign &) { ++delivered; });
    renderer.draw(light(1));
    renderer.draw(heavy());
    const std::optional<DrawnDesign> finished = renderer.finish();
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(CompareImages(finished->picture, drawnHere(heavy())).toStdString(), "same");
    EXPECT_FALSE(renderer.drawing());
    // Gives a delivery that finish() left in the queue the chance to arrive; without this pass the
    // count below would be 0 whatever finish() did.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

TEST_F(DesignRendererTest, AnUnreadablePatternComesWithTheFillsBeforeIt)
{
    folder.writeFile(QStringLiteral("DATA/vzory/X.bmp"), QByteArray("no bitmap at all"));
    const DesignSnapshot design =
        DesignSnapshot::Of({400, 400}, QImage::Format_RGB32, Leaf, {Row(0, 50, "ZRNO"), Row(1, 50, "X")},
                           {5, 6}, folder.dataPath());
    // The first fill alone, with the same seed 5: the picture expected when the second fill's
    // pattern cannot be read.
    const DesignSnapshot before = DesignSnapshot::Of({400, 400}, QImage::Format_RGB32, Leaf,
                                                     {Row(0, 50, "ZRNO")}, {5}, folder.dataPath());
    DesignRenderer renderer;
    // A drawing this small may be done before draw() looks: then draw() hands it over.
    std::optional<DrawnDesign> finished = renderer.draw(design);
    if (!finished)
        finished = renderer.finish();
    ASSERT_TRUE(finished.has_value());
    EXPECT_NE(finished->error.indexOf(QStringLiteral("X.bmp")), -1) << finished->error.toStdString();
    EXPECT_EQ(CompareImages(finished->picture, drawnHere(before)).toStdString(), "same");
}

TEST_F(DesignRendererTest, AQuickDrawingIsReturnedAtOnceWithinTheBudget)
{
    // With ten minutes to wait, draw() itself returns the picture even on a slow machine, so no
    // event loop is run here.
    DesignRenderer::SetWaitBudget(600'000);
    DesignRenderer renderer;
    const std::optional<DrawnDesign> drawn = renderer.draw(light(3));
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(CompareImages(drawn->picture, drawnHere(light(3))).toStdString(), "same");
    EXPECT_FALSE(renderer.drawing());
}

// The colour list may change while a drawing runs: the snapshot keeps the colours of its time.
TEST_F(DesignRendererTest, TheSnapshotKeepsTheColoursItWasTakenWith)
{
    const DesignSnapshot design = light(9);
    const QImage expected = drawnHere(design);
    // Entry 1, the colour of the light fill, turns from Blue to Leaf. The old snapshot must still
    // paint Blue, while one taken now with the same seed 9 differs in colour alone.
    TestPantone::SetPantoneList(TestPantone::NumberedEntries({Leaf, Leaf}));
    EXPECT_EQ(CompareImages(drawnHere(design), expected).toStdString(), "same");
    EXPECT_NE(CompareImages(drawnHere(light(9)), expected).toStdString(), "same");
}

} // namespace
