// Composing a design in the main window: the fill commands answered in the real dialogs, the
// visibility switch, the keys of the list, the base colour and the drawing of a row.
#include "MainWindowFixture.h"

#include "widgets/ImageView.h"
#include "core/Pantone.h"
#include "dialogs/TPantoneDlg.h"
#include "dialogs/TVyplnDlg.h"
#include "support/PictureColors.h"
#include "support/TextInk.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

using TestPictures::ColorsIn;

// Picks a grain size in the fill dialog as a user does, by choosing the entry.
void PickGrain(TVyplnDlg *dialog, const QString &name)
{
    const int entry = dialog->EdVelikostZrna->findText(name);
    ASSERT_GE(entry, 0) << name.toStdString();
    dialog->EdVelikostZrna->setCurrentIndex(entry);
    emit dialog->EdVelikostZrna->activated(entry);
}

QPoint RowPoint(FillListView *list, int position, int x)
{
    return QPoint(x, list->rowRect(position).center().y());
}

} // namespace

class FillListFixture : public MainWindowFixture
{
protected:
    // Runs a fill command that must open no dialog; one that comes fails the test and is closed.
    void expectNoDialog(const std::function<void()> &command)
    {
        bool opened = false;
        ModalAnswer::ExpectNoWindow(&opened);
        command();
        QTest::qWait(30);
        ModalAnswer::ExpectAllAnswered();
        EXPECT_FALSE(opened);
    }
};

TEST_F(FillListFixture, AddConfirmedAppendsAShownRowAndDrawsIt)
{
    start();
    window->SetBaseColor(2);
    QString suggested;
    ModalAnswer::WithNext<TVyplnDlg>([&suggested](TVyplnDlg *d) {
        suggested = d->EdName->text();
        PickGrain(d, QStringLiteral("JEMNE"));
        d->EdProcento->setValue(30);
        d->BitBtn2->click();
    });
    DesignInWindow::Control<QPushButton>(*window, "BitBtn2")->click();
    EXPECT_EQ(suggested, QStringLiteral("VYPLN 01"));
    ASSERT_EQ(window->document().fillCount(), 1);
    EXPECT_EQ(window->document().fill(0), (Fill{u"VYPLN 01"_s, 1, {u"0"_s, u"30"_s, u"JEMNE"_s, u"0"_s}}));
    EXPECT_TRUE(window->NeedToSave());
    // The base colour and grains of the fill's colour (entry 0 is black).
    EXPECT_GT(ColorsIn(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture()).size(), 1);
}

namespace {

void saveIncomplete(TVyplnDlg *dialog)
{
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    dialog->BitBtn2->click();
    EXPECT_TRUE(seen.seen);
    EXPECT_TRUE(dialog->isVisible());
    dialog->BitBtn3->click();
}

} // namespace

TEST_F(FillListFixture, AddCancelledOrIncompleteAddsNothing)
{
    start();
    struct Case
    {
        const char *name;
        std::function<void(TVyplnDlg *)> answer;
    };
    const Case cases[] = {
        {"cancelled",
         [](TVyplnDlg *d) {
             PickGrain(d, QStringLiteral("JEMNE"));
             d->BitBtn3->click();
         }},
        // "Uložit výplň" on an incomplete fill says what is missing and keeps the dialog open;
        // the user then closes it.
        {"no grain size", [](TVyplnDlg *d) { saveIncomplete(d); }},
        {"no name",
         [](TVyplnDlg *d) {
             PickGrain(d, QStringLiteral("JEMNE"));
             d->EdName->clear();
             saveIncomplete(d);
         }},
        // Whatever closes the dialog with OK, the command adds only what Validate accepts.
        {"accepted without a grain size", [](TVyplnDlg *d) { d->accept(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswer::SeenBox box;
        ModalAnswer::WithNext<TVyplnDlg>(c.answer);
        DesignInWindow::Control<QPushButton>(*window, "BitBtn2")->click();
        EXPECT_EQ(window->document().fillCount(), 0);
        EXPECT_FALSE(window->NeedToSave());
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }
}

TEST_F(FillListFixture, SuggestedNameCountsTheRowsInHexadecimal)
{
    start();
    const struct
    {
        int rows;
        const char *name;
    } cases[] = {{9, "VYPLN 0A"}, {15, "VYPLN 10"}, {255, "VYPLN 100"}};
    for (const auto &c : cases) {
        DesignRecord design;
        for (int i = 0; i < c.rows; ++i)
            design.Rows.append(Fill{u"R"_s, 0, {u"0"_s, u"10"_s, u"JEMNE"_s, u"0"_s}});
        DesignInWindow::Open(*window, design);
        QString suggested;
        ModalAnswer::WithNext<TVyplnDlg>([&suggested](TVyplnDlg *d) {
            suggested = d->EdName->text();
            d->reject();
        });
        QTest::keyClick(fillList(), Qt::Key_Insert); // Insert always adds
        EXPECT_EQ(suggested, QLatin1String(c.name));
    }
}

TEST_F(FillListFixture, EditWritesTheSameRowAndKeepsItsPlaceAndVisibility)
{
    start();
    addRow(QStringLiteral("PRVNI"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    const int row = addRow(QStringLiteral("DRUHA"), {u"4"_s, u"20"_s, u"JEMNE"_s, u"0"_s, u"navic"_s}, 0);
    addRow(QStringLiteral("TRETI"), {u"5"_s, u"30"_s, u"JEMNE"_s, u"0"_s});
    DesignInWindow::Select(*window, row);

    QString loadedName;
    ModalAnswer::WithNext<TVyplnDlg>([&loadedName](TVyplnDlg *d) {
        loadedName = d->EdName->text();
        PickGrain(d, QStringLiteral("HRUBE"));
        d->EdProcento->setValue(55);
        d->BitBtn2->click();
    });
    QTest::keyClick(fillList(), Qt::Key_Return);
    EXPECT_EQ(loadedName, QStringLiteral("DRUHA"));
    EXPECT_EQ(window->document().fill(1).Caption, u"DRUHA"_s);
    EXPECT_EQ(window->document().fill(row).SubItems,
              (QStringList{u"4"_s, u"55"_s, u"HRUBE"_s, u"0"_s, u"navic"_s}));
    EXPECT_EQ(window->document().fill(row).StateIndex, 0);
    EXPECT_TRUE(window->NeedToSave());
}

TEST_F(FillListFixture, EditCancelledChangesNothing)
{
    start();
    const int row = addRow(QStringLiteral("A"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    DesignInWindow::Select(*window, row);
    ModalAnswer::WithNext<TVyplnDlg>([](TVyplnDlg *d) {
        d->EdProcento->setValue(90);
        d->BitBtn3->click();
    });
    DesignInWindow::Control<QPushButton>(*window, "BitBtn3")->click();
    EXPECT_EQ(window->document().fill(row).SubItems, (QStringList{u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s}));
    EXPECT_FALSE(window->NeedToSave());
}

TEST_F(FillListFixture, DoubleClickEditsTheRow)
{
    start();
    const int row = addRow(QStringLiteral("A"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    DesignInWindow::Select(*window, row);
    bool opened = false;
    ModalAnswer::WithNext<TVyplnDlg>([&opened](TVyplnDlg *d) {
        opened = d->EdName->text() == QStringLiteral("A");
        d->reject();
    });
    QTest::mouseDClick(fillList()->viewport(), Qt::LeftButton, {}, RowPoint(fillList(), row, 200));
    EXPECT_TRUE(opened);
}

TEST_F(FillListFixture, DeleteAsksAndNoKeepsTheRow)
{
    start();
    const int row = addRow(QStringLiteral("VYPLN 01"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    DesignInWindow::Select(*window, row);

    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::No, &seen);
    QTest::keyClick(fillList(), Qt::Key_Delete);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, QStringLiteral("Smazat výplň [VYPLN 01]"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(window->document().fillCount(), 1);
    EXPECT_FALSE(window->NeedToSave());

    ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
    DesignInWindow::Control<QPushButton>(*window, "BitBtn4")->click();
    EXPECT_EQ(window->document().fillCount(), 0);
    EXPECT_TRUE(window->NeedToSave());
}

TEST_F(FillListFixture, EnterAndDeleteWithNothingSelectedDoNothing)
{
    start();
    addRow(QStringLiteral("A"), {u"1"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    fillList()->clearSelection();
    expectNoDialog([this] { QTest::keyClick(fillList(), Qt::Key_Return); });
    expectNoDialog([this] { QTest::keyClick(fillList(), Qt::Key_Delete); });
    expectNoDialog([this] { DesignInWindow::Control<QPushButton>(*window, "BitBtn3")->click(); });
    EXPECT_EQ(window->document().fillCount(), 1);
    EXPECT_FALSE(window->NeedToSave());
}

TEST_F(FillListFixture, ARowThatCannotBeLoadedEndsTheCommandWithAMessage)
{
    start();
    const int row = addRow(QStringLiteral("RUCNE"), {u"abc"_s, u"10"_s});
    DesignInWindow::Select(*window, row);
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    QTest::keyClick(fillList(), Qt::Key_Return);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, QStringLiteral("Kalvenor Designer"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(window->document().fill(row).SubItems, (QStringList{u"abc"_s, u"10"_s}));
    EXPECT_FALSE(window->NeedToSave());
    // The same row is drawn and left out of the picture without trouble.
    window->DrawDesign();
    fillList()->viewport()->grab();
}

TEST_F(FillListFixture, PressNearTheLeftEdgeSwitchesVisibility)
{
    start();
    const int row = addRow(QStringLiteral("A"), {u"1"_s, u"100"_s, u"JEMNE"_s, u"0"_s});
    QWidget *viewport = fillList()->viewport();
    const struct
    {
        int x;
        Qt::MouseButton button;
        int stateAfter;
        bool doubleClick = false;
    } presses[] = {
        {16, Qt::LeftButton, 0}, // switched off
        {17, Qt::LeftButton, 0}, // too far right: nothing
        {0, Qt::RightButton, 1}, // any button, from the very edge
        {8, Qt::MiddleButton, 0},
        {8, Qt::LeftButton, 0, true}, // each press switches, and the double-click edits the row
    };
    for (const auto &p : presses) {
        SCOPED_TRACE(p.x);
        if (p.doubleClick) {
            bool edited = false;
            ModalAnswer::WithNext<TVyplnDlg>([&edited](TVyplnDlg *d) {
                edited = true;
                d->reject();
            });
            // A user's double-click: a whole click, then the second press.
            QTest::mouseClick(viewport, p.button, {}, RowPoint(fillList(), row, p.x));
            QTest::mouseDClick(viewport, p.button, {}, RowPoint(fillList(), row, p.x));
            EXPECT_TRUE(edited);
        } else {
            QTest::mouseClick(viewport, p.button, {}, RowPoint(fillList(), row, p.x));
        }
        EXPECT_EQ(window->document().fill(row).StateIndex, p.stateAfter);
    }
    // Hidden: the picture is the plain base colour.
    EXPECT_EQ(ColorsIn(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture()).size(), 1);

    // Showing or hiding is a change to save: closing asks first.
    EXPECT_TRUE(window->NeedToSave());
    ModalAnswer::SeenBox question;
    ModalAnswer::AnswerNextBox(QMessageBox::No, &question);
    window->close();
    EXPECT_EQ(question.text, QStringLiteral("Skutečně chcete ukončit bez uložení?"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FillListFixture, PaletteChoosesTheBaseColorAndCloseKeepsIt)
{
    start();
    window->SetBaseColor(3);
    int preselected = -2;
    ModalAnswer::WithNext<TPantoneDlg>([&preselected](TPantoneDlg *d) {
        preselected = d->Palette->indexOfTopLevelItem(d->Palette->currentItem());
        d->Palette->setCurrentItem(d->Palette->topLevelItem(7));
        d->Button1->click();
    });
    DesignInWindow::Control<QToolButton>(*window, "BtPantone")->click();
    EXPECT_EQ(preselected, 3);
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, 7);
    EXPECT_EQ(DesignInWindow::Control<QLineEdit>(*window, "EdPantone")->text(), GetPantoneText(7));
    EXPECT_EQ(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture().pixel(0, 0),
              ToQRgb(GetPantoneColor(7)));

    ModalAnswer::WithNext<TPantoneDlg>([](TPantoneDlg *d) {
        d->Palette->setCurrentItem(d->Palette->topLevelItem(1));
        d->Button2->click();
    });
    DesignInWindow::Control<QToolButton>(*window, "BtPantone")->click();
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, 7);
    // The colour chosen is a change to save.
    EXPECT_TRUE(window->NeedToSave());
}

TEST_F(FillListFixture, NoBaseColorIsBlackWithAnEmptyName)
{
    start();
    window->SetBaseColor(4);
    window->SetBaseColor(-1);
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, -1);
    EXPECT_EQ(::Setup.ColorInfo.Red + ::Setup.ColorInfo.Green + ::Setup.ColorInfo.Blue, 0);
    EXPECT_TRUE(DesignInWindow::Control<QLineEdit>(*window, "EdPantone")->text().isEmpty());
    EXPECT_EQ(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture().pixel(399, 399),
              qRgb(0, 0, 0));
    // An index past the list is kept as it is, and is black too.
    window->SetBaseColor(500);
    EXPECT_EQ(::Setup.ColorInfo.PantoneIndex, 500);
    EXPECT_EQ(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture().pixel(0, 0), qRgb(0, 0, 0));
}

// Drawing of one row, at the offsets measured from the row's left edge.
class RowDrawing : public FillListFixture
{
protected:
    // The first column at or after `from` (up to `to`) in the row's band that holds a pixel
    // of the text colour; -1 when none.
    static int firstTextColumn(const QImage &image, const QRect &band, int from, int to)
    {
        for (int x = qMax(from, 0); x <= to && x < image.width(); ++x)
            for (int y = band.top(); y <= band.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    return x;
        return -1;
    }
};

TEST_F(RowDrawing, SwatchStateAndTextsSitAtTheirOffsetsAlsoScrolledSideways)
{
    start();
    window->resize(1200, 700); // room to see every column
    QApplication::processEvents();
    FillListView *list = fillList();
    const int row = addRow(QStringLiteral("VYPLN 01"), {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    const QRgb swatchColor = ToQRgb(GetPantoneColor(3));

    for (int scroll : {0, 100}) {
        SCOPED_TRACE(scroll);
        window->resize(scroll ? 800 : 1200, 700);
        QApplication::processEvents();
        list->horizontalScrollBar()->setValue(scroll);
        QApplication::processEvents();
        const QImage image = list->viewport()->grab().toImage();
        const QRect band = list->rowRect(row);
        const int left = -scroll;
        ASSERT_EQ(list->rowLeft(), left);
        const int top = band.top();

        if (scroll == 0) {
            // Swatch: a one-pixel black frame from left+18 to left+34 and top+2 to bottom-2.
            EXPECT_EQ(image.pixel(left + 18, top + 8), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(left + 33, top + 8), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(left + 25, top + 2), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(left + 25, band.bottom() - 2), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(left + 25, top + 8), swatchColor);
            EXPECT_NE(image.pixel(left + 34, top + 8), qRgb(0, 0, 0));
            EXPECT_NE(image.pixel(left + 25, band.bottom() - 1), qRgb(0, 0, 0));
            // The caption starts 37 pixels right of the row's left edge.
            const int caption = firstTextColumn(image, band, left + 35, left + 60);
            EXPECT_GE(caption, left + 37);
            EXPECT_LE(caption, left + 39);
        }
        // Each sub-item starts 10 pixels inside its own column: "C3" in "Pantone",
        // "10" in "Procent", "JEMNE" in "Soubor", "0" in "Typ".
        const int columnStarts[] = {150, 220, 280, 580};
        for (int start : columnStarts) {
            if (left + start + 10 > image.width() - 5 || left + start < 0)
                continue;
            const int x = firstTextColumn(image, band, left + start, left + start + 20);
            EXPECT_GE(x, left + start + 10) << start;
            EXPECT_LE(x, left + start + 12) << start;
        }
    }
}

TEST_F(RowDrawing, TextsKeepTheAccentsOfCapitals)
{
    start();
    window->resize(1200, 700); // room to see the column "Soubor"
    FillListView *list = fillList();
    addRow(QStringLiteral("VYPLN 01"), {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    const int row = addRow(QStringLiteral("ŠEDÁ ŽULA"), {u"3"_s, u"10"_s, u"ŠEDÉ"_s, u"0"_s});
    QApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();
    const QRect band = list->rowRect(row);
    const QRgb background = list->palette().color(QPalette::Base).rgb();
    // The caption in its column, right of the swatch; the grain name in "Soubor".
    const QImage caption = image.copy(band.left() + 36, band.top(), 110, band.height());
    EXPECT_EQ(TextInk::Rows(caption, background),
              TextInk::RowsUncut(list->font(), QStringLiteral("ŠEDÁ ŽULA")));
    const QImage grain = image.copy(band.left() + 285, band.top(), 60, band.height());
    EXPECT_EQ(TextInk::Rows(grain, background), TextInk::RowsUncut(list->font(), QStringLiteral("ŠEDÉ")));
}

TEST_F(RowDrawing, AccentsOfCapitalsInTheTopRowAreDrawnWhole)
{
    start();
    FillListView *list = fillList();
    const QString caption = u"ŽLUTÁ ŠPIČKA"_s;
    const int row = addRow(caption, {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    QApplication::processEvents();
    auto darkPixels = [](const QImage &image, const QRect &area) {
        int dark = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    // The caption drawn with room all round, and as the top row draws it inside its own band:
    // the accents above "Ž", "Á", "Š" and "Č" must not be cut off at the row's top edge.
    QImage free(200, 40, QImage::Format_RGB32);
    free.fill(Qt::white);
    {
        QPainter painter(&free);
        painter.setFont(list->font());
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, 20), caption);
    }
    const QImage image = list->viewport()->grab().toImage();
    const QRect band = list->rowRect(row);
    const int whole = darkPixels(free, free.rect());
    EXPECT_GE(darkPixels(image, QRect(band.left() + 37, band.top(), 110, band.height())), whole - 2);
    // The text cell of the program's font holds a capital's accent, as labels and message boxes
    // place their first line by it.
    const QFontMetrics metrics(QApplication::font());
    EXPECT_GE(metrics.ascent(), -metrics.boundingRect(u"ŽÁŠČŘÚ"_s).top());
}

TEST_F(RowDrawing, SelectedRowUsesTheHighlightColors)
{
    start();
    FillListView *list = fillList();
    const int row = addRow(QStringLiteral("A"), {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    DesignInWindow::Select(*window, row);
    QApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();
    const QRect band = list->rowRect(row);
    // Sampled between the "Procent" and "Soubor" texts.
    EXPECT_EQ(image.pixel(band.left() + 265, band.top() + 1),
              list->palette().color(QPalette::Highlight).rgb());
    list->clearSelection();
    QApplication::processEvents();
    const QImage plain = list->viewport()->grab().toImage();
    EXPECT_EQ(plain.pixel(band.left() + 265, band.top() + 1), list->palette().color(QPalette::Base).rgb());
}

TEST_F(FillListFixture, AnUnreadablePatternIsReportedAndTheFillsBeforeItStayDrawn)
{
    start();
    folder.writeFile(QStringLiteral("DATA/vzory/ROZBITE.bmp"), "not a bitmap at all");
    addRow(QStringLiteral("DOBRA"), {u"3"_s, u"100"_s, u"JEMNE"_s, u"0"_s});
    const int broken = addRow(QStringLiteral("ROZBITA"), {u"4"_s, u"50"_s, u"ROZBITE"_s, u"0"_s}, 0);

    // Showing the broken fill redraws the picture: the error ends that command.
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    QTest::mouseClick(fillList()->viewport(), Qt::LeftButton, {}, RowPoint(fillList(), broken, 4));
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, QStringLiteral("Kalvenor Designer"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("ROZBITE")));
    EXPECT_EQ(window->document().fill(broken).StateIndex, 1);
    // The first fill's grains are on the picture.
    EXPECT_GT(ColorsIn(DesignInWindow::Control<ImageView>(*window, "Pozadi")->picture()).size(), 1);
    EXPECT_TRUE(window->isVisible());
}

// A screen reader reads each row by all its columns: the name with whether the fill is shown,
// the PANTONE name, the coverage, the grain and the type; a fill from a hand-made file with
// fewer values reads empty where it has none.
TEST_F(FillListFixture, ScreenReadersReadEveryColumnAndTheShownState)
{
    start();
    DesignInWindow::Open(*window, DesignRecord{-1,
                                               {Fill{u"VYPLN 01"_s, 1, {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s}},
                                                Fill{u"SKRYTÁ"_s, 0, {u"5"_s, u"25"_s, u"HRUBE"_s, u"0"_s}},
                                                Fill{u"RUČNÍ"_s, 1, {u"abc"_s, u"7"_s}}}});
    QApplication::processEvents();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(fillList());
    ASSERT_NE(list, nullptr);
    QAccessibleTableInterface *table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), 5);
    const QStringList expected[] = {
        {u"VYPLN 01, zobrazená"_s, u"C3"_s, u"10"_s, u"JEMNE"_s, u"0"_s},
        {u"SKRYTÁ, skrytá"_s, u"C5"_s, u"25"_s, u"HRUBE"_s, u"0"_s},
        {u"RUČNÍ, zobrazená"_s, QString(), u"7"_s, QString(), QString()},
    };
    for (int row = 0; row < 3; ++row) {
        QStringList read;
        for (int column = 0; column < 5; ++column) {
            QAccessibleInterface *cell = table->cellAt(row, column);
            ASSERT_NE(cell, nullptr) << row << "," << column;
            read << cell->text(QAccessible::Name);
        }
        EXPECT_EQ(read, expected[row]) << row;
    }
    // The column headers are read too.
    EXPECT_EQ(table->columnDescription(1), u"Pantone"_s);

    // Hidden through the window, the row reads so at once.
    DesignInWindow::ClickEye(*window, 0);
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), u"VYPLN 01, skrytá"_s);
}

// With a dark palette the rows take the palette's text colour: light text on the dark base,
// and the highlight's own text colour on the selected row.
TEST_F(RowDrawing, RowsStayReadableInADarkPalette)
{
    start();
    FillListView *list = fillList();
    QPalette dark = list->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(40, 90, 160));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 200));
    list->setPalette(dark);
    addRow(QStringLiteral("TMAVÁ"), {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    const int selectedRow = addRow(QStringLiteral("VYBRANÁ"), {u"3"_s, u"10"_s, u"JEMNE"_s, u"0"_s});
    DesignInWindow::Select(*window, selectedRow);
    QApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();

    // The caption's ink, right of the swatch: every pixel is the base, the text colour or a
    // blend of the two, and many are nearer the text colour than the base.
    auto inkOf = [&](int row, QColor base, QColor text) {
        const QRect band = list->rowRect(row);
        int full = 0;
        for (int x = band.left() + 37; x < band.left() + 140; ++x)
            for (int y = band.top(); y <= band.bottom(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                EXPECT_TRUE(qGray(pixel.rgb()) >= qGray(base.rgb()) - 2
                            && qGray(pixel.rgb()) <= qGray(text.rgb()) + 2)
                    << row << ": " << x << "," << y << " " << pixel.name().toStdString();
                full += 2 * qGray(pixel.rgb()) > qGray(base.rgb()) + qGray(text.rgb()) ? 1 : 0;
            }
        return full;
    };
    EXPECT_GT(inkOf(0, dark.color(QPalette::Base), dark.color(QPalette::Text)), 10);
    EXPECT_GT(inkOf(1, dark.color(QPalette::Highlight), dark.color(QPalette::HighlightedText)), 10);
    EXPECT_EQ(image.pixelColor(list->rowRect(0).left() + 265, list->rowRect(0).top() + 1),
              dark.color(QPalette::Base));
    if (const QByteArray shot = qgetenv("KALVENOR_DARK_LIST_SHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot));
}
