// "Velký náhled": opened from the main window, following the design, zoomed and saved.
#include "MainWindowFixture.h"
#include "app/LargePreview.h"
#include "render/Grafikon.h"
#include "support/HostPath.h"
#include "support/PeerProcess.h"
#include "widgets/ImageView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Share of the picture's pixels that are not the base colour (black here).
double GrainShare(const QImage &image)
{
    qint64 grain = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            grain += (image.pixel(x, y) & 0xffffff) != 0;
    return double(grain) / (double(image.width()) * image.height());
}

class LargePreviewTest : public MainWindowFixture
{
protected:
    LargePreview *open()
    {
        DesignInWindow::Control<QAction>(*window, "VelkyNahled1")->trigger();
        LargePreview *preview = window->largePreview();
        if (preview)
            settle(preview);
        return preview;
    }

    // Waits until the newest picture is shown.
    static bool settle(LargePreview *preview)
    {
        return QTest::qWaitFor([preview] { return !preview->isDrawing() && !preview->picture().isNull(); },
                               30000);
    }
};

TEST_F(LargePreviewTest, OpensFromMenuAndToolbarAndFollowsTheDesign)
{
    start();
    const QAction *action = DesignInWindow::Control<QAction>(*window, "VelkyNahled1");
    EXPECT_EQ(action->text(), u"&Velký náhled"_s);
    EXPECT_EQ(action->shortcut(), QKeySequence(u"Ctrl+L"_s));
    EXPECT_TRUE(DesignInWindow::Control<QToolBar>(*window, "ToolBar1")
                    ->actions()
                    .contains(DesignInWindow::Control<QAction>(*window, "VelkyNahled1")));
    EXPECT_EQ(DesignInWindow::Control<QToolBar>(*window, "ToolBar1")
                  ->widgetForAction(DesignInWindow::Control<QAction>(*window, "VelkyNahled1"))
                  ->toolTip(),
              u"Velký náhled"_s);

    addRow(u"A"_s, {u"1"_s, u"30"_s, u"JEMNE"_s, u"0"_s});
    window->DrawDesign();
    LargePreview *preview = open();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), u"Velký náhled"_s);
    EXPECT_EQ(preview->picture().size(), preview->surfaceSize());
    EXPECT_GT(GrainShare(preview->picture()), 0.05);

    // Hiding the one fill leaves the base colour alone, in the preview as in the sample.
    DesignInWindow::ClickEye(*window, 0);
    window->DrawDesign();
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(GrainShare(preview->picture()), 0.0);

    // Closed, it follows nothing; opened again, it shows the design as it is then.
    preview->close();
    DesignInWindow::ClickEye(*window, 0);
    window->DrawDesign();
    EXPECT_EQ(open(), preview);
    EXPECT_GT(GrainShare(preview->picture()), 0.05);
}

TEST_F(LargePreviewTest, GrainsKeepTheSampleScaleOnAnySurface)
{
    start();
    addRow(u"A"_s, {u"1"_s, u"20"_s, u"JEMNE"_s, u"0"_s});
    window->DrawDesign();
    const double sample = GrainShare(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture());
    LargePreview *preview = open();
    ASSERT_TRUE(preview);
    for (const QSize size : {QSize(500, 400), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        preview->resize(size);
        QApplication::processEvents();
        ASSERT_TRUE(settle(preview));
        EXPECT_EQ(preview->picture().size(), preview->surfaceSize());
        EXPECT_GT(preview->picture().width(), 400);
        // The same share of the surface is grain, so there are as many more grains as the
        // surface is larger.
        EXPECT_NEAR(GrainShare(preview->picture()), sample, sample * 0.25);
    }
}

TEST_F(LargePreviewTest, ZoomShowsEverySamplePixelAsASquare)
{
    start();
    addRow(u"A"_s, {u"1"_s, u"30"_s, u"HRUBE"_s, u"0"_s});
    window->DrawDesign();
    LargePreview *preview = open();
    ASSERT_TRUE(preview);
    const QSize at100 = preview->surfaceSize();
    for (const int zoom : {200, 400, 100}) {
        SCOPED_TRACE(zoom);
        preview->ZoomActions[zoom == 100 ? 0 : zoom == 200 ? 1 : 2]->trigger();
        EXPECT_EQ(preview->zoom(), zoom);
        ASSERT_TRUE(settle(preview));
        const int f = zoom / 100;
        EXPECT_EQ(preview->surfaceSize(), QSize((at100.width() + f - 1) / f, (at100.height() + f - 1) / f));
        const QImage shown = preview->shownPicture();
        const QImage &picture = preview->picture();
        for (const QPoint p :
             {QPoint(3, 5), QPoint(50, 40), QPoint(picture.width() / 2, picture.height() / 3)})
            for (int dx = 0; dx < f; ++dx)
                EXPECT_EQ(shown.pixel(p.x() * f + dx, p.y() * f + f - 1), picture.pixel(p));
    }
}

TEST_F(LargePreviewTest, SavesTheShownPictureAsPngAndSaysWhenItCannot)
{
    start();
    addRow(u"A"_s, {u"1"_s, u"30"_s, u"JEMNE"_s, u"0"_s});
    window->DrawDesign();
    LargePreview *preview = open();
    ASSERT_TRUE(preview);
    preview->setZoom(200);
    ASSERT_TRUE(settle(preview));

    ModalAnswer::SeenFileDialog seen;
    ModalAnswer::AnswerNextFileDialog(folder.filePath(u"nahled"_s), &seen);
    preview->SaveAction->trigger();
    EXPECT_EQ(seen.nameFilters, QStringList{u"Obrázky PNG (*.png)"_s});
    const QString png = folder.filePath(u"nahled.png"_s);
    ASSERT_TRUE(QFile::exists(png));
    const PeerResult identify = RunPeer(u"identify"_s, {u"-format"_s, u"%m %w %h"_s, HostPath(png)}, 30000);
    ASSERT_TRUE(identify.finished);
    const QSize shown = preview->shownPicture().size();
    EXPECT_EQ(QString::fromLatin1(identify.output), u"PNG %1 %2"_s.arg(shown.width()).arg(shown.height()));

    // A regular file where the folder should be: the picture cannot go there, the user is told,
    // and nothing is left behind.
    folder.writeFile(u"soubor"_s, QByteArrayLiteral("x"));
    const QString blocked = folder.filePath(u"soubor/nahled.png"_s);
    QString error;
    EXPECT_FALSE(preview->savePicture(blocked, &error));
    EXPECT_FALSE(error.isEmpty());
    ModalAnswer::SeenBox box;
    ModalAnswer::InTurn({ModalAnswer::File(blocked), ModalAnswer::Box(QMessageBox::Ok, &box)});
    preview->SaveAction->trigger();
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(box.text.startsWith(u"Obrázek se nepodařilo uložit do souboru."_s)) << box.text.toStdString();
    EXPECT_EQ(folder.readFile(u"soubor"_s), QByteArrayLiteral("x"));
}

TEST_F(LargePreviewTest, ANewerDesignSupersedesTheOneBeingDrawn)
{
    start();
    addRow(u"A"_s, {u"1"_s, u"100"_s, u"JEMNE"_s, u"0"_s});
    window->DrawDesign();
    LargePreview *preview = open();
    ASSERT_TRUE(preview);
    preview->resize(1400, 1000);
    // Changes while a picture is on its way: the window answers at once, and the picture that
    // stays is the newest design's.
    for (int i = 0; i < 5; ++i) {
        DesignInWindow::ClickEye(*window, 0);
        window->DrawDesign();
        EXPECT_TRUE(preview->isDrawing());
        QApplication::processEvents();
    }
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(GrainShare(preview->picture()), 0.0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The picture does not jump: each fill keeps its arrangement while the design is open.

namespace {

// The pixels of `picture` in one of the three shades of PANTONE entry `index` of the fixture's
// list, as a mask.
QImage ShadeMask(const QImage &picture, int index)
{
    const ColorValue color =
        MakeColorValue(quint8((index * 37) % 256), quint8((index * 91) % 256), quint8((index * 53) % 256));
    const GrainShades shades = GrainShadesOf(color);
    QImage mask(picture.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y) & 0xffffff;
            for (const ColorValue c : {shades.lighter, shades.base, shades.darker})
                if (p == (ToQRgb(c) & 0xffffff))
                    mask.setPixel(x, y, 1);
        }
    return mask;
}

int Count(const QImage &mask)
{
    int n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            n += mask.pixelIndex(x, y);
    return n;
}

} // namespace

TEST_F(LargePreviewTest, HidingAFillLeavesTheOthersGrainsAndANewArrangementMovesThemAll)
{
    start();
    const QAction *action = DesignInWindow::Control<QAction>(*window, "NoveRozmisteni1");
    EXPECT_EQ(action->shortcut(), QKeySequence(u"Ctrl+R"_s));
    EXPECT_EQ(DesignInWindow::Control<QToolBar>(*window, "ToolBar1")
                  ->widgetForAction(DesignInWindow::Control<QAction>(*window, "NoveRozmisteni1"))
                  ->toolTip(),
              u"Nové rozmístění zrn"_s);

    addRow(u"DOLNI"_s, {u"1"_s, u"25"_s, u"JEMNE"_s, u"0"_s});
    addRow(u"HORNI"_s, {u"3"_s, u"15"_s, u"HRUBE"_s, u"0"_s});
    window->DrawDesign();
    const QImage top = ShadeMask(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 3);
    ASSERT_GT(Count(top), 2000);

    // Redrawn, and with the lower fill hidden or moved up, the upper fill's grains stay.
    window->DrawDesign();
    EXPECT_EQ(ShadeMask(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 3), top);
    DesignInWindow::ClickEye(*window, 0);
    window->DrawDesign();
    EXPECT_EQ(Count(ShadeMask(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 1)), 0);
    EXPECT_EQ(ShadeMask(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 3), top);

    // Shown again, the lower fill is drawn anew, under the upper one as before.
    DesignInWindow::ClickEye(*window, 0);
    window->DrawDesign();
    EXPECT_EQ(ShadeMask(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 3), top);
    EXPECT_GT(Count(ShadeMask(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 1)), 2000);

    // "Nové rozmístění zrn" moves them all, and changes nothing that is saved.
    const bool needToSave = window->NeedToSave();
    DesignInWindow::Control<QAction>(*window, "NoveRozmisteni1")->trigger();
    const QImage renewed = ShadeMask(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture(), 3);
    QImage both = renewed;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            both.setPixel(x, y, renewed.pixelIndex(x, y) & top.pixelIndex(x, y));
    EXPECT_LT(Count(both), Count(top) / 2);
    EXPECT_EQ(window->NeedToSave(), needToSave);
}

TEST_F(LargePreviewTest, TheProgramEndsCleanlyWhileTheLargePreviewDraws)
{
    // A heavy design on a large surface; the window goes while the drawing may be on its way.
    start();
    for (int i = 0; i < 6; ++i)
        addRow(u"V%1"_s.arg(i), {u"%1"_s.arg(i + 1), u"100"_s, u"JEMNE"_s, u"0"_s});
    window->DrawDesign();
    LargePreview *preview = open();
    ASSERT_TRUE(preview);
    preview->resize(2400, 1800);
    QTest::qWait(60);
    DesignInWindow::Control<QAction>(*window, "NoveRozmisteni1")->trigger();
    QTest::qWait(45);
    if (window->NeedToSave())
        ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
    window->close();
    window.reset();
    SUCCEED();
}
