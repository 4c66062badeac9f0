/*
 * Exercises TVyplnDlg both through its controls and through the calls its owner makes: GetItems
 * loads a Fill, SetItems writes one out, SetColor sets the background, ZrnoView draws the preview
 * and Validate judges the fill for the command in Akce. The fixture prepares a folder of pattern
 * strips and the global PantoneList first, because the dialog takes its grain sizes and first
 * colour from them when it is constructed. A picked grain size becomes a path in ZrnoFile, and
 * PantoneIndex decides the swatch, the text and the grains. Tests may change the globals again,
 * since TearDown resets them.
 */
#include "dialogs/TVyplnDlg.h"

#include "DialogTestSupport.h"
#include "core/Fill.h"
#include "widgets/ImageView.h"
#include "core/Config.h"
#include "core/PatternFolder.h"
#include "dialogs/TPantoneDlg.h"
#include "render/Grafikon.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFolder.h"
#include "support/StrokeWidth.h"
#include "support/TextInk.h"
#include "util/KalvenorError.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>
#include <gtest/gtest.h>

using DialogTest::ColorsIn;
using DialogTest::Entry;
using DialogTest::FocusedControl;
using DialogTest::PickEntry;
using DialogTest::ShowActive;

namespace {

// Entries of the grain-size box after the first one, "Vyberte velikost zrna".
constexpr int Coarse = 1; // HRUBÉ, from "Hrubé.bmp"
// These numbers follow the sorted list HRUBÉ, JEMNE, STREDNI behind the prompt at 0. A strip added
// in SetUp that sorts before JEMNE would shift them.
constexpr int Fine = 2;   // JEMNE, from "jemne.bmp"

// Blue and Orange repeat entries 1 and 2 of the colour list in SetUp and have to change together
// with them.
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Orange = qRgb(255, 128, 0);

// A program folder with three pattern strips (names in mixed case, one extension in capitals)
// and a file that is no pattern; a colour list of four entries.
class FillDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        folder.writeStrip(QStringLiteral("jemne"), 10, 10);
        folder.writeStrip(QStringLiteral("Hrubé"), 10, 10);
        // This strip is saved directly, with ".BMP" in capitals, to show that the case of the
        // extension does not matter.
        QImage strip(40, 10, QImage::Format_RGB888);
        strip.fill(Qt::black);
        strip.save(folder.patternFolder() + QStringLiteral("/stredni.BMP"), "BMP");
        // The temporary QFile closes at the end of the statement and leaves an empty file, which
        // must not turn up among the grain sizes.
        QFile(folder.patternFolder() + QStringLiteral("/popis.txt")).open(QIODevice::WriteOnly);
        // Has to come before the next line overwrites the path, or TearDown would have nothing to
        // put back.
        savedDataPath = ::Setup.DataPath;
        ::Setup.DataPath = folder.dataPath();
        // The tests use these positions as colour indices: 0 Bílá, 1 Modrá, 2 Oranžová, 3 Zelená.
        // Entry 0 is also what a new dialog starts with.
        DialogTest::SetPantoneList(
            {Entry(QStringLiteral("Bílá"), 255, 255, 255), Entry(QStringLiteral("Modrá"), 0, 0, 255),
             Entry(QStringLiteral("Oranžová"), 255, 128, 0), Entry(QStringLiteral("Zelená"), 0, 160, 0)});
    }

    // Both globals outlive the test, so they are reset here even if a test has replaced the list
    // or the path in the meantime.
    void TearDown() override
    {
        PantoneList.reset();
        ::Setup.DataPath = savedDataPath;
    }

    // A shown fill as the design holds it.
    static Fill Row(const QString &caption, const QStringList &subItems)
    {
        // The 1 is the StateIndex of a shown fill. The sub-items stand in a fixed order: 0 the
        // PANTONE index, 1 the coverage, 2 the grain size, 3 the type, all as text.
        return Fill{caption, 1, subItems};
    }

    QString PatternOf(const QString &grain) const { return PatternFilePath(folder.dataPath(), grain); }

    ProgramFolder folder;
    QString savedDataPath;
};

// What the dialog holds, to see that a failed load changed none of it.
struct DialogState
{
    QString zrnoFile;
    int type;
    qint32 pantone;
    QString name;
    QString grainText;
    int grainEntry;
    int coverage;
    ColorValue fill;
    QString pantoneText;
    bool operator==(const DialogState &) const = default;
};

// The values are listed in the order in which DialogState declares its fields. A field added there
// is compared by the defaulted operator==, but has to be read here too.
DialogState StateOf(const TVyplnDlg &d)
{
    return {d.ZrnoFile,
            d.TypVyplne,
            d.PantoneIndex,
            d.EdName->text(),
            d.EdVelikostZrna->currentText(),
            d.EdVelikostZrna->currentIndex(),
            d.EdProcento->value(),
            d.fillColor(),
            d.EdPantone->text()};
}

// True only if the picture's set of colours is exactly this one, so a single grain pixel makes it
// false.
bool OnlyColor(const QImage &picture, QRgb color)
{
    return ColorsIn(picture) == QSet<QRgb>{color};
}

// Returned as a set to be compared with ColorsIn. If two shades of a colour coincide, they count
// once on both sides.
QSet<QRgb> ShadesOf(ColorValue color)
{
    const GrainShades shades = GrainShadesOf(color);
    return {ToQRgb(shades.lighter), ToQRgb(shades.base), ToQRgb(shades.darker)};
}

} // namespace

TEST_F(FillDialogTest, HasItsControlsPlacesAndTexts)
{
    TVyplnDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Definice výplně"));
    EXPECT_EQ(dialog.size(), QSize(578, 432));
    EXPECT_TRUE(DialogTest::CentredOnScreen(&dialog));
    EXPECT_EQ(dialog.font().pointSize(), 8);

    struct Place
    {
        QWidget *control;
        QRect geometry;
    };
    // Bevel1 surrounds the preview by 2 pixels on each side: 167 + 2 = 169, 21 + 2 = 23 and 400 +
    // 2 * 2 = 404. The two entries have to move together.
    const Place places[] = {
        {dialog.EdName, QRect(8, 21, 145, 21)},
        {dialog.EdVelikostZrna, QRect(8, 60, 145, 21)},
        {dialog.EdProcento, QRect(8, 101, 73, 21)},
        {dialog.Barva, QRect(8, 133, 73, 73)},
        {dialog.SpeedButton1, QRect(87, 133, 66, 62)},
        {dialog.EdPantone, QRect(8, 228, 153, 21)},
        {dialog.BitBtn2, QRect(8, 329, 146, 46)},
        {dialog.BitBtn3, QRect(8, 379, 146, 46)},
        {dialog.findChild<QFrame *>(QStringLiteral("Bevel1")), QRect(167, 21, 404, 404)},
        {dialog.Preview, QRect(169, 23, 400, 400)},
    };
    for (const Place &p : places) {
        // Bevel1 comes from findChild, which gives null if there is no such frame, so this stops
        // before the pointer is used.
        ASSERT_NE(p.control, nullptr);
        EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->objectName().toStdString();
    }

    struct LabelCase
    {
        const char *name;
        const char *text;
        QPoint place;
        QWidget *buddy;
    };
    // The "&" marks the letter that, with Alt, moves the focus to the label's buddy. The two
    // labels with no such letter have no buddy.
    const LabelCase labels[] = {
        {"LbName", "&Název pro výplň", QPoint(8, 5), dialog.EdName},
        {"Label1", "&Velikost zrna", QPoint(8, 44), dialog.EdVelikostZrna},
        {"Label2", "&Procento pokrytí", QPoint(8, 85), dialog.EdProcento},
        {"Label10", "PANTONE", QPoint(8, 212), nullptr},
        {"Label3", "Náhled", QPoint(168, 5), nullptr},
    };
    for (const LabelCase &l : labels) {
        const auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
        EXPECT_EQ(label->pos(), l.place) << l.name;
        EXPECT_EQ(label->buddy(), l.buddy) << l.name;
    }
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("Label10"))->font().bold());

    EXPECT_TRUE(dialog.EdVelikostZrna->isEditable());
    EXPECT_EQ(dialog.EdVelikostZrna->currentText(), QStringLiteral("Vyberte velikost zrna"));
    EXPECT_EQ(dialog.EdProcento->minimum(), 0);
    EXPECT_EQ(dialog.EdProcento->maximum(), 100);
    EXPECT_EQ(dialog.EdProcento->singleStep(), 1);
    EXPECT_EQ(dialog.EdProcento->value(), 10);
    EXPECT_EQ(dialog.SpeedButton1->toolTip(), QStringLiteral("PANTONE"));
    EXPECT_TRUE(dialog.EdPantone->isReadOnly());
    EXPECT_EQ(dialog.BitBtn2->text(), QStringLiteral("Uložit výplň"));
    EXPECT_EQ(dialog.BitBtn3->text(), QStringLiteral("Zavřít"));
    for (QPushButton *button : {dialog.BitBtn2, dialog.BitBtn3}) {
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->isDefault());
    }

    // Creation: no grain size, type 0, the first colour (white in this list) with its text,
    // a black preview.
    EXPECT_TRUE(dialog.ZrnoFile.isEmpty());
    EXPECT_EQ(dialog.TypVyplne, 0);
    EXPECT_EQ(dialog.PantoneIndex, 0);
    EXPECT_EQ(dialog.EdPantone->text(), QStringLiteral("Bílá (R:255/G:255/B:255)"));
    EXPECT_EQ(dialog.fillColor(), MakeColorValue(255, 255, 255));
    EXPECT_EQ(dialog.Barva->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(dialog.Preview->picture().size(), QSize(400, 400));
    EXPECT_TRUE(OnlyColor(dialog.Preview->picture(), qRgb(0, 0, 0)));
}

TEST_F(FillDialogTest, FocusOrderAndKeys)
{
    TVyplnDlg dialog;
    ShowActive(&dialog);
    EXPECT_EQ(FocusedControl(&dialog), dialog.EdVelikostZrna);
    // Starting from the grain-size box, six Tabs must lead back to it. The read-only PANTONE text
    // is a stop, while the palette button is passed by.
    const QList<QWidget *> order = {dialog.EdProcento, dialog.BitBtn2,   dialog.BitBtn3,
                                    dialog.EdName,     dialog.EdPantone, dialog.EdVelikostZrna};
    for (QWidget *expected : order) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(FocusedControl(&dialog), expected);
    }

    // Enter closes nothing, wherever the focus is.
    for (QWidget *control :
         {static_cast<QWidget *>(dialog.EdVelikostZrna), static_cast<QWidget *>(dialog.EdProcento),
          static_cast<QWidget *>(dialog.BitBtn2), static_cast<QWidget *>(dialog.EdName)}) {
        control->setFocus();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << control->objectName().toStdString();
    }
}

TEST_F(FillDialogTest, EscClosesWithCancelWhereverTheFocusIs)
{
    // Functions instead of widgets, because each round builds its own dialog and the widget does
    // not exist until then.
    const std::function<QWidget *(TVyplnDlg &)> controls[] = {
        [](TVyplnDlg &d) { return d.EdVelikostZrna; },
        [](TVyplnDlg &d) { return d.EdProcento; },
        [](TVyplnDlg &d) { return d.EdName; },
        [](TVyplnDlg &d) { return d.BitBtn2; },
    };
    for (const auto &controlOf : controls) {
        TVyplnDlg dialog;
        ShowActive(&dialog);
        controlOf(dialog)->setFocus();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << controlOf(dialog)->objectName().toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST_F(FillDialogTest, SaveAndCloseButtonsEndTheDialog)
{
    struct Case
    {
        // A pointer to member names the button before there is a dialog to take it from.
        QPushButton *TVyplnDlg::*button;
        int result;
    };
    for (const Case c :
         {Case{&TVyplnDlg::BitBtn2, QDialog::Accepted}, Case{&TVyplnDlg::BitBtn3, QDialog::Rejected}}) {
        TVyplnDlg dialog;
        ModalAnswer::WithNext<TVyplnDlg>([&](TVyplnDlg *d) {
            PickEntry(d->EdVelikostZrna, Fine); // a complete fill: grain size, and its name
            (d->*c.button)->click();
        });
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

TEST_F(FillDialogTest, SavingAnIncompleteFillSaysWhatIsMissingAndKeepsEveryChoice)
{
    struct Case
    {
        const char *name;
        bool pickGrain;
        const char *fillName;
        const char *message;
    };
    // The last case fixes the order of the checks: with both things lacking, only the grain size
    // is reported.
    const Case cases[] = {
        {"no grain size", false, "A", "Vyberte velikost zrna."},
        {"no name", true, "", "Zadejte název výplně."},
        {"neither", false, "", "Vyberte velikost zrna."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVyplnDlg dialog;
        ModalAnswer::SeenBox seen;
        ModalAnswer::WithNext<TVyplnDlg>([&](TVyplnDlg *d) {
            if (c.pickGrain)
                PickEntry(d->EdVelikostZrna, Coarse);
            // Must follow the pick, since picking a grain size gives an unnamed fill that size's
            // name and the "no name" case would then have one.
            d->EdName->setText(QString::fromUtf8(c.fillName));
            d->EdProcento->setValue(37);
            // Taken just before the refused save, to show afterwards that the refusal reset
            // neither the box nor the path.
            const QString grainText = d->EdVelikostZrna->currentText();
            const QString file = d->ZrnoFile;

            // The message box blocks inside click(), so its answer has to be registered
            // beforehand.
            ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
            d->BitBtn2->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->EdName->text(), QString::fromUtf8(c.fillName));
            EXPECT_EQ(d->EdVelikostZrna->currentText(), grainText);
            EXPECT_EQ(d->ZrnoFile, file);
            EXPECT_EQ(d->EdProcento->value(), 37);
            // The refused save leaves the dialog open, so it takes the other button to let exec()
            // return.
            d->BitBtn3->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.text, QString::fromUtf8(c.message));
        EXPECT_EQ(seen.caption, QStringLiteral("Informace"));
        EXPECT_EQ(seen.buttons, QMessageBox::Ok);
        // The commands still ask Validate, and it still refuses such a fill.
        dialog.Akce = 0;
        // The dialog object keeps its contents after exec() has returned, so Validate sees the
        // same incomplete fill, now for the add command.
        EXPECT_FALSE(dialog.Validate());
    }
}

TEST_F(FillDialogTest, TypedCoverageIsBroughtIntoRange)
{
    struct Case
    {
        const char *typed;
        int value;
    };
    // Values above 100 become 100, and an emptied box counts as 0 once the focus leaves it.
    const Case cases[] = {{"150", 100}, {"15", 15}, {"", 0}, {"0", 0}, {"100", 100}, {"999", 100}, {"7", 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TVyplnDlg dialog;
        ShowActive(&dialog);
        dialog.EdProcento->setFocus();
        dialog.EdProcento->selectAll();
        // Delete removes the selected text. In the case "" nothing is typed after it, so the box
        // is really empty when Tab is pressed.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(dialog.focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab); // the focus leaves the box
        EXPECT_NE(FocusedControl(&dialog), dialog.EdProcento);
        EXPECT_EQ(dialog.EdProcento->value(), c.value);
        EXPECT_EQ(dialog.EdProcento->text(), QString::number(c.value));

        // Starts from a row without sub-items, so SetItems has to create them; value(1) gives an
        // empty string and no crash if it did not.
        auto row = Row(QStringLiteral("A"), {});
        row = dialog.SetItems(row);
        EXPECT_EQ(row.SubItems.value(1), QString::number(c.value));
    }
}

TEST_F(FillDialogTest, ListsTheGrainSizesSortedAndUpperCased)
{
    TVyplnDlg dialog;
    QStringList entries;
    for (int i = 0; i < dialog.EdVelikostZrna->count(); ++i)
        entries << dialog.EdVelikostZrna->itemText(i);
    // The expected list also shows that "stredni.BMP" is accepted, "popis.txt" is left out and the
    // accent survives the change to capitals.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Vyberte velikost zrna"), QStringLiteral("HRUBÉ"),
                                    QStringLiteral("JEMNE"), QStringLiteral("STREDNI")}));
    EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), 0);

    ::Setup.DataPath = folder.filePath(QStringLiteral("missing")) + QDir::separator();
    // Patterns are read at construction, so only a new dialog notices the changed path. With no
    // folder there, the prompt alone remains.
    TVyplnDlg withoutPatterns;
    EXPECT_EQ(withoutPatterns.EdVelikostZrna->count(), 1);
    EXPECT_EQ(withoutPatterns.EdVelikostZrna->currentText(), QStringLiteral("Vyberte velikost zrna"));
}

TEST_F(FillDialogTest, TheOpenGrainListShowsTheAccentsOfCapitals)
{
    TVyplnDlg dialog;
    ShowActive(&dialog);
    QComboBox *box = dialog.EdVelikostZrna;
    box->showPopup();
    QAbstractItemView *list = box->view();
    const QModelIndex coarse = list->model()->index(Coarse, 0);
    // Makes sure the constant still points at the entry with the accented capital before anything
    // is measured.
    ASSERT_EQ(coarse.data().toString(), QStringLiteral("HRUBÉ"));
    const QImage row = list->viewport()->grab(list->visualRect(coarse)).toImage();
    // The pixel at the far right, halfway down, lies beyond the short text and so gives the row's
    // background.
    const QRgb background = row.pixel(row.width() - 1, row.height() / 2);
    // Compares the rows of ink in the open list with those of the same text drawn uncut; a row too
    // low for the accent over É would make them differ.
    EXPECT_EQ(TextInk::Rows(row, background), TextInk::RowsUncut(list->font(), QStringLiteral("HRUBÉ")));
    box->hidePopup();
}

TEST_F(FillDialogTest, GetItemsThenSetItemsKeepsTheRow)
{
    TVyplnDlg dialog;
    // The background gets a colour different from the fill's, so a mix-up of the two would show in
    // the checks below.
    dialog.SetColor(1);
    // The coverage of 150 is out of range on purpose, and the last two sub-items lie beyond the
    // four the dialog handles, to see that they survive.
    auto row = Row(QStringLiteral("Moje výplň"),
                   {QStringLiteral("2"), QStringLiteral("150"), QStringLiteral("jemne"), QStringLiteral("5"),
                    QStringLiteral("navíc"), QStringLiteral("ještě")});
    dialog.GetItems(row);

    EXPECT_EQ(dialog.TypVyplne, 5);
    EXPECT_EQ(dialog.PantoneIndex, 2);
    // 150 is brought down to 100 on loading, and SetItems below writes "100" into the row.
    EXPECT_EQ(dialog.EdProcento->value(), 100);
    EXPECT_EQ(dialog.EdName->text(), QStringLiteral("Moje výplň"));
    // The text keeps the fill's own spelling even though the entry reads JEMNE. The entry is found
    // whatever the case, and SetItems hands back "jemne" unchanged.
    EXPECT_EQ(dialog.EdVelikostZrna->currentText(), QStringLiteral("jemne"));
    EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), Fine);
    EXPECT_EQ(dialog.ZrnoFile, PatternOf(QStringLiteral("jemne")));
    EXPECT_EQ(dialog.fillColor(), GetPantoneColor(2));
    EXPECT_EQ(dialog.Barva->palette().color(QPalette::Window), QColor(Orange));
    EXPECT_EQ(dialog.EdPantone->text(), GetPantoneText(2)); // the fill's own, not the base colour's

    // SetItems returns the row to store: sub-items 0 to 3 come from the dialog, while the extra
    // ones and StateIndex are carried over from the argument.
    row = dialog.SetItems(row);
    EXPECT_EQ(row.Caption, QStringLiteral("Moje výplň"));
    EXPECT_EQ(row.SubItems,
              (QStringList{QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("jemne"),
                           QStringLiteral("5"), QStringLiteral("navíc"), QStringLiteral("ještě")}));
    EXPECT_EQ(row.StateIndex, 1);

    // A new row receives sub-items 0 to 3; its visibility is the caller's.
    const Fill fresh = dialog.SetItems(Fill{QString(), 0, {}});
    EXPECT_EQ(fresh.Caption, QStringLiteral("Moje výplň"));
    EXPECT_EQ(fresh.SubItems, (QStringList{QStringLiteral("2"), QStringLiteral("100"),
                                           QStringLiteral("jemne"), QStringLiteral("5")}));
    EXPECT_EQ(fresh.StateIndex, 0);
}

TEST_F(FillDialogTest, AFillWithAMissingPatternLoadsButDoesNotValidate)
{
    TVyplnDlg dialog;
    // 1 is the edit command, under which Validate would accept this fill if its pattern existed.
    dialog.Akce = 1;
    dialog.SetColor(1);
    auto row = Row(QStringLiteral("Stará"), {QStringLiteral("3"), QStringLiteral("20"),
                                             QStringLiteral("ZMIZELE"), QStringLiteral("0")});
    dialog.GetItems(row);
    // No entry matches, so the index is -1, but the unknown name stays visible as text and the
    // preview is left with its background alone.
    EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), -1);
    EXPECT_EQ(dialog.EdVelikostZrna->currentText(), QStringLiteral("ZMIZELE"));
    dialog.show();
    EXPECT_TRUE(OnlyColor(dialog.Preview->picture(), Blue));
    EXPECT_FALSE(dialog.Validate());
}

TEST_F(FillDialogTest, GetItemsOnABadRowThrowsAndChangesNothing)
{
    struct Case
    {
        const char *name;
        QStringList subItems;
    };
    // At least four sub-items are needed, and the three numbers must parse as a whole: "10x" is an
    // error and not 10.
    const Case cases[] = {
        {"no sub-items", {}},
        {"three sub-items", {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("JEMNE")}},
        {"letters for the PANTONE index",
         {QStringLiteral("abc"), QStringLiteral("10"), QStringLiteral("JEMNE"), QStringLiteral("0")}},
        {"letters after the coverage",
         {QStringLiteral("1"), QStringLiteral("10x"), QStringLiteral("JEMNE"), QStringLiteral("0")}},
        {"an empty type", {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("JEMNE"), QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVyplnDlg dialog;
        dialog.SetColor(1);
        // Differs from the bad rows in what they hold: index 2 against 1, coverage 40 against 10,
        // HRUBÉ against JEMNE. A load that stopped halfway would therefore leave a trace.
        auto good = Row(QStringLiteral("Dobrá"), {QStringLiteral("2"), QStringLiteral("40"),
                                                  QStringLiteral("HRUBÉ"), QStringLiteral("0")});
        dialog.GetItems(good);
        const DialogState before = StateOf(dialog);

        auto bad = Row(QStringLiteral("Vadná"), c.subItems);
        // Caught by hand because the message matters too: it has to name the fill that could not
        // be read.
        try {
            dialog.GetItems(bad);
            ADD_FAILURE() << "no error";
        } catch (const KalvenorError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("Vadná"))) << error.message().toStdString();
        }
        EXPECT_TRUE(StateOf(dialog) == before);
    }
}

TEST_F(FillDialogTest, PickingAGrainSizeNamesAnUnnamedFill)
{
    struct Case
    {
        const char *name;
        const char *expectedName;
    };
    // An empty name takes that of the picked entry, while a name already given is left alone.
    for (const Case c : {Case{"", "JEMNE"}, Case{"VYPLN 01", "VYPLN 01"}}) {
        SCOPED_TRACE(c.name);
        TVyplnDlg dialog;
        dialog.SetColor(1);
        dialog.EdName->setText(QString::fromUtf8(c.name));
        PickEntry(dialog.EdVelikostZrna, Fine);
        EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), Fine);
        EXPECT_EQ(dialog.ZrnoFile, PatternOf(QStringLiteral("JEMNE")));
        EXPECT_EQ(dialog.EdName->text(), QString::fromUtf8(c.expectedName));
        // The coverage a new dialog starts with, 10, is enough for grains to appear on the blue
        // background.
        EXPECT_FALSE(OnlyColor(dialog.Preview->picture(), Blue));
    }
}

TEST_F(FillDialogTest, PickingTheFirstEntryClearsTheGrainSizeAndKeepsThePreview)
{
    TVyplnDlg dialog;
    dialog.SetColor(1);
    PickEntry(dialog.EdVelikostZrna, Coarse);
    // copy() makes the image independent of later drawing by the dialog. Each drawing scatters the
    // grains anew, so equality further down proves that no redraw took place.
    const QImage drawn = dialog.Preview->picture().copy();
    ASSERT_FALSE(OnlyColor(drawn, Blue));

    PickEntry(dialog.EdVelikostZrna, 0);
    EXPECT_TRUE(dialog.ZrnoFile.isEmpty());
    // Choosing the prompt empties the box; the prompt's own words do not stay in it as if they
    // were a grain size.
    EXPECT_TRUE(dialog.EdVelikostZrna->currentText().isEmpty());
    EXPECT_EQ(dialog.Preview->picture(), drawn);
    dialog.Akce = 0;
    EXPECT_FALSE(dialog.Validate());
}

TEST_F(FillDialogTest, TypingAGrainSize)
{
    TVyplnDlg dialog;
    dialog.SetColor(1);
    ShowActive(&dialog);
    QLineEdit *edit = dialog.EdVelikostZrna->lineEdit();
    // Selecting everything first lets the first key replace the old text. The box is not reset in
    // any other way, so each call starts from the state the previous one left.
    const auto retype = [&](const QString &text) {
        dialog.EdVelikostZrna->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };

    // Typing an entry's name, whatever its case, picks the entry.
    retype(QStringLiteral("jemne"));
    EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), Fine);
    EXPECT_EQ(dialog.ZrnoFile, PatternOf(QStringLiteral("JEMNE")));
    EXPECT_EQ(dialog.EdName->text(), QStringLiteral("JEMNE"));
    EXPECT_FALSE(OnlyColor(dialog.Preview->picture(), Blue));

    // Text that names no entry chooses nothing, but stays while the user types.
    retype(QStringLiteral("jemnex"));
    // The first five keys already pick JEMNE and set the path. The sixth makes the text match no
    // entry, so the path has to be cleared again.
    EXPECT_TRUE(dialog.ZrnoFile.isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("JEMNEx")); // the picked entry brought its spelling
    EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), -1);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Without the "x" the text names the entry again, and it is picked with no need to leave the
    // box.
    EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), Fine);
    EXPECT_EQ(dialog.ZrnoFile, PatternOf(QStringLiteral("JEMNE")));

    // When the editing ends, a completed name counts as picked and anything else is wiped.
    struct Case
    {
        const char *typed;
        Qt::Key end;
        int entry;
        const char *text;
    };
    // "h" is completed to HRUBÉ, the only entry beginning with it, and both Tab and Return accept
    // the completion. No entry begins with "xyz" or "q", so the box is emptied.
    const Case cases[] = {
        {"h", Qt::Key_Tab, Coarse, "HRUBÉ"},
        {"h", Qt::Key_Return, Coarse, "HRUBÉ"},
        {"xyz", Qt::Key_Return, -1, ""},
        {"q", Qt::Key_Tab, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case begins with JEMNE picked, so text that matches nothing has a real choice to
        // wipe out.
        retype(QStringLiteral("jemne"));
        retype(QString::fromUtf8(c.typed));
        QTest::keyClick(edit, c.end);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.EdVelikostZrna->currentIndex(), c.entry);
        EXPECT_EQ(dialog.ZrnoFile, c.entry < 0 ? QString() : PatternOf(QString::fromUtf8(c.text)));
        EXPECT_TRUE(dialog.isVisible());
    }
    // The first pick named the fill JEMNE. Later picks of HRUBÉ must not rename it, because the
    // name was no longer empty.
    EXPECT_EQ(dialog.EdName->text(), QStringLiteral("JEMNE"));
}

TEST_F(FillDialogTest, ValidateForAddAndEdit)
{
    struct Case
    {
        const char *name;
        int akce;
        const char *fillName;
        bool pickGrain;
        bool removePattern;
        bool valid;
        // The default serves the cases that give no coverage. It has to stay the last member, as
        // the cases fill the struct by position.
        int coverage = 10;
    };
    // Akce 0 is add and 1 is edit; 2, delete, has its own test below. For any other number
    // Validate refuses even a complete fill. Both ends of the coverage range, 0 and 100, are
    // valid.
    const Case cases[] = {
        {"add, complete", 0, "A", true, false, true},
        {"add, coverage 0", 0, "A", true, false, true, 0},
        {"edit, coverage 100", 1, "A", true, false, true, 100},
        {"edit, complete", 1, "A", true, false, true},
        {"add, no name", 0, "", true, false, false},
        {"edit, no name", 1, "", true, false, false},
        {"add, no grain size", 0, "A", false, false, false},
        {"edit, pattern removed after picking", 1, "A", true, true, false},
        {"unknown command", 3, "A", true, false, false},
        {"negative command", -1, "A", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own because one of them deletes the pattern. It holds a
        // single strip, so JEMNE is entry 1 here and not Fine.
        ProgramFolder own;
        ::Setup.DataPath = own.dataPath();
        own.writeStrip(QStringLiteral("jemne"), 10, 10);
        TVyplnDlg dialog;
        dialog.Akce = c.akce;
        dialog.EdName->setText(QStringLiteral("A"));
        if (c.pickGrain)
            PickEntry(dialog.EdVelikostZrna, 1);
        // The case's name is set only after the pick, which would otherwise fill in an empty one.
        dialog.EdName->setText(QString::fromLatin1(c.fillName));
        dialog.EdProcento->setValue(c.coverage);
        // Removed while the dialog still holds its path in ZrnoFile, so Validate has to look at
        // the disk and not just at whether a path is set.
        if (c.removePattern)
            QFile::remove(own.patternFolder() + QStringLiteral("/jemne.bmp"));
        EXPECT_EQ(dialog.Validate(), c.valid);
    }
}

TEST_F(FillDialogTest, ValidateForDeleteAsksTheUser)
{
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        TVyplnDlg dialog;
        // 2 is the delete command: instead of checking the fields, Validate asks, and its answer
        // is the user's.
        dialog.Akce = 2;
        auto row = Row(QStringLiteral("VYPLN 03"), {QStringLiteral("1"), QStringLiteral("10"),
                                                    QStringLiteral("JEMNE"), QStringLiteral("0")});
        dialog.GetItems(row);
        ModalAnswer::SeenBox seen;
        // Registered first, since Validate does not return until the question has been answered.
        ModalAnswer::AnswerNextBox(answer, &seen);
        EXPECT_EQ(dialog.Validate(), answer == QMessageBox::Yes);
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, QStringLiteral("Potvrzení"));
        EXPECT_EQ(seen.text, QStringLiteral("Smazat výplň [VYPLN 03]"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.defaultButton, QMessageBox::No);
        const QPoint offset =
            seen.frame.center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        // The 2 pixels allow for rounding when a centre falls between two pixels.
        EXPECT_LE(offset.manhattanLength(), 2) << "centre off by " << offset.x() << ", " << offset.y();
        // The delete command needs only the question; the dialog itself is never shown.
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(FillDialogTest, EnterInTheDeleteQuestionKeepsTheFill)
{
    // Also over a parent window away from the middle of the screen.
    QWidget mainWindow;
    // The window's centre is near (160, 110). A box centred over its parent would land there and
    // miss the middle of the screen.
    mainWindow.setGeometry(10, 10, 300, 200);
    mainWindow.show();
    TVyplnDlg dialog(&mainWindow);
    dialog.Akce = 2;
    auto row = Row(QStringLiteral("VYPLN 01"),
                   {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("JEMNE"), QStringLiteral("0")});
    dialog.GetItems(row);
    QRect frame;
    ModalAnswer::WithNext<QMessageBox>([&](QMessageBox *box) {
        // Read while the box is open, before Return presses its default button, "No", and closes
        // it.
        frame = box->frameGeometry();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(dialog.Validate());
    const QPoint offset = frame.center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centre off by " << offset.x() << ", " << offset.y();
}

TEST_F(FillDialogTest, SetColorSetsTheBackgroundAndLeavesTheFillsText)
{
    struct Case
    {
        qint32 index;
        QRgb color;
    };
    // -1 and 4 lie just outside the list, whose indices run from 0 to 3, and both give black.
    const Case cases[] = {
        {1, Blue},
        {3, qRgb(0, 160, 0)},
        {-1, qRgb(0, 0, 0)},
        {4, qRgb(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        TVyplnDlg dialog;
        // A different background is set first, so black for an index outside the list must come
        // from the second call and cannot be a leftover.
        dialog.SetColor(2);
        dialog.SetColor(c.index);
        EXPECT_EQ(dialog.EdPantone->text(), GetPantoneText(0));
        EXPECT_EQ(dialog.backgroundColor(), FromQRgb(c.color));
        // No grain size is chosen, so the preview is plain background and shows the new colour
        // everywhere.
        EXPECT_TRUE(OnlyColor(dialog.Preview->picture(), c.color));
        EXPECT_EQ(dialog.PantoneIndex, 0);
        EXPECT_EQ(dialog.fillColor(), MakeColorValue(255, 255, 255));
    }
}

// What the dialog shows of a fill's colour is what it stores: the swatch, the PANTONE text and
// the preview's grains, for a new fill (stored with the first colour of the list) and an edited
// one, whatever the base colour is.
TEST_F(FillDialogTest, ShowsTheColourTheFillIsStoredWith)
{
    struct Case
    {
        const char *name;
        QList<TPantoneItem> list;
        const char *row; // the edited fill's colour index; nullptr for a new fill
        qint32 stored;
    };
    // Unlike the list in SetUp, this one starts with orange, so a new fill's colour 0 cannot be
    // confused with white. Index 1 is the blue background and 2 is green.
    const QList<TPantoneItem> orangeFirst = {Entry(QStringLiteral("Oranžová"), 255, 128, 0),
                                             Entry(QStringLiteral("Modrá"), 0, 0, 255),
                                             Entry(QStringLiteral("Zelená"), 0, 160, 0)};
    const Case cases[] = {
        {"new fill", orangeFirst, nullptr, 0},
        {"new fill, empty colour list", {}, nullptr, 0},
        {"edited fill", orangeFirst, "2", 2},
        {"edited fill, colour not in the list", orangeFirst, "7", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is replaced before the dialog is built, because the first colour is taken from
        // it at construction.
        DialogTest::SetPantoneList(c.list);
        TVyplnDlg dialog;
        dialog.SetColor(1);
        if (c.row) {
            auto row = Row(QStringLiteral("A"), {QString::fromLatin1(c.row), QStringLiteral("40"),
                                                 QStringLiteral("JEMNE"), QStringLiteral("0")});
            dialog.GetItems(row);
        } else {
            PickEntry(dialog.EdVelikostZrna, Fine);
            dialog.EdProcento->setValue(40);
        }
        const ColorValue expected = GetPantoneColor(c.stored);
        EXPECT_EQ(dialog.fillColor(), expected);
        EXPECT_EQ(dialog.Barva->palette().color(QPalette::Window), QColor(ToQRgb(expected)));
        EXPECT_EQ(dialog.EdPantone->text(), GetPantoneText(c.stored));
        // The text is empty exactly when the index has no entry, as for 7 or for any index into an
        // empty list.
        EXPECT_EQ(dialog.EdPantone->text().isEmpty(), GetPantoneItem(c.stored) == nullptr);
        dialog.ZrnoView();
        QSet<QRgb> allowed = ShadesOf(expected);
        allowed.insert(ToQRgb(dialog.backgroundColor()));
        // Compared for equality, so all three shades and the background must really occur. With an
        // empty list the fill and the background get the same colour, and the sets simply merge.
        EXPECT_EQ(ColorsIn(dialog.Preview->picture()), allowed);

        const Fill stored = dialog.SetItems(Fill{});
        // The index is stored as it came: 7 stays 7 although the list has no such colour.
        EXPECT_EQ(stored.SubItems.value(0), QString::number(c.stored));
    }
}

TEST_F(FillDialogTest, PreviewScattersGrainsInThreeShadesOfTheFillColor)
{
    TVyplnDlg dialog;
    dialog.SetColor(1);
    auto row = Row(QString(),
                   {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("HRUBÉ"), QStringLiteral("0")});
    dialog.GetItems(row);

    // Coverage 0: only the background.
    dialog.ZrnoView();
    EXPECT_TRUE(OnlyColor(dialog.Preview->picture(), Blue));

    // Each step of the coverage redraws; the pattern "Hrubé.bmp" is found for "HRUBÉ".
    dialog.EdProcento->setValue(50);
    // setValue alone has to redraw the preview; ZrnoView is not called again before the colours
    // are read.
    QSet<QRgb> expected = ShadesOf(GetPantoneColor(2));
    expected.insert(Blue);
    EXPECT_EQ(ColorsIn(dialog.Preview->picture()), expected);

    const QImage first = dialog.Preview->picture().copy();
    dialog.ZrnoView();
    // The same settings give a different picture, since the grains are scattered afresh on each
    // call. Tests that compare two previews for equality rely on this.
    EXPECT_NE(dialog.Preview->picture(), first);
}

TEST_F(FillDialogTest, AnUnreadablePatternReachesTheErrorBoxAndTheDialogGoesOn)
{
    // The extension alone makes it a grain size, so the entry exists although the content is
    // unreadable. It is written before the dialog is built, or the list would not contain it.
    folder.writeFile(QStringLiteral("DATA/vzory/VADNY.bmp"), "no bitmap");
    TVyplnDlg dialog;
    dialog.SetColor(1);
    const int broken = dialog.EdVelikostZrna->findText(QStringLiteral("VADNY"));
    // findText gives -1 for no match, and 0 is the prompt.
    ASSERT_GT(broken, 0);

    ModalAnswer::SeenBox seen;
    // The box opens while the pick is still being handled, so the answer must be waiting. The same
    // error takes two routes: a pick ends in this box, while a direct call to ZrnoView throws.
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    PickEntry(dialog.EdVelikostZrna, broken);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, QStringLiteral("Kalvenor Designer"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(OnlyColor(dialog.Preview->picture(), Blue));
    EXPECT_THROW(dialog.ZrnoView(), KalvenorError); // called by code, the caller hears of it

    // After the error another grain size must still draw, so the failed pick has left nothing
    // behind that blocks the preview.
    PickEntry(dialog.EdVelikostZrna, dialog.EdVelikostZrna->findText(QStringLiteral("JEMNE")));
    EXPECT_FALSE(OnlyColor(dialog.Preview->picture(), Blue));
}

TEST_F(FillDialogTest, ThePaletteButtonChoosesTheFillColor)
{
    struct Case
    {
        const char *name;
        int pickedRow;
    }; // -1: closed with "Zavřít"
    for (const Case c : {Case{"row chosen", 3}, Case{"Zavřít", -1}}) {
        SCOPED_TRACE(c.name);
        TVyplnDlg dialog;
        dialog.SetColor(1);
        auto row = Row(QStringLiteral("A"), {QStringLiteral("2"), QStringLiteral("30"),
                                             QStringLiteral("JEMNE"), QStringLiteral("0")});
        dialog.GetItems(row);
        // Draws the preview once, so there are grains to compare with after the palette has been
        // closed.
        dialog.ZrnoView();
        const QImage before = dialog.Preview->picture().copy();

        int rowsShown = 0;
        QStringList preselected;
        // The palette runs modally inside the click below, so this has to be registered before it.
        // What it sees is stored in locals and checked once the click has returned.
        ModalAnswer::WithNext<TPantoneDlg>([&](TPantoneDlg *palette) {
            rowsShown = palette->Palette->topLevelItemCount();
            for (const QTreeWidgetItem *item : palette->Palette->selectedItems())
                preselected << item->text(0);
            if (c.pickedRow < 0) {
                palette->Button2->click();
                return;
            }
            palette->Palette->setCurrentItem(palette->Palette->topLevelItem(c.pickedRow));
            palette->Button1->click();
        });
        dialog.SpeedButton1->click();

        EXPECT_EQ(rowsShown, 4);
        // The palette opens on the fill's own colour, index 2, and not on the background set with
        // SetColor(1).
        EXPECT_EQ(preselected, QStringList{QStringLiteral("Oranžová")});
        if (c.pickedRow < 0) {
            EXPECT_EQ(dialog.PantoneIndex, 2);
            EXPECT_EQ(dialog.fillColor(), GetPantoneColor(2));
            EXPECT_EQ(dialog.EdPantone->text(), GetPantoneText(2));
            // A redraw would scatter the grains differently, so an equal picture shows that
            // closing the palette triggered none.
            EXPECT_EQ(dialog.Preview->picture(), before);
        } else {
            EXPECT_EQ(dialog.PantoneIndex, c.pickedRow);
            EXPECT_EQ(dialog.fillColor(), GetPantoneColor(c.pickedRow));
            EXPECT_EQ(dialog.Barva->palette().color(QPalette::Window), QColor(0, 160, 0));
            EXPECT_EQ(dialog.EdPantone->text(), GetPantoneText(c.pickedRow));
            QSet<QRgb> allowed = ShadesOf(GetPantoneColor(c.pickedRow));
            allowed.insert(Blue);
            // The grains change to shades of the chosen green while the background stays blue: the
            // palette button affects the fill's colour only.
            EXPECT_EQ(ColorsIn(dialog.Preview->picture()), allowed);
        }
    }
}

TEST_F(FillDialogTest, ThePantoneHeadingIsDrawnInBoldStrokes)
{
    TVyplnDlg dialog;
    auto *heading = dialog.findChild<QLabel *>(QStringLiteral("Label10"));
    ASSERT_NE(heading, nullptr);
    // font().bold() tells only what was asked for. Measuring the strokes shows what was drawn: if
    // regular strokes are 1 pixel wide, the heading's must be wider than 1.5.
    const double bold = StrokeWidth::OfLabel(heading);
    const double regular = StrokeWidth::OfRegularText(heading);
    EXPECT_GT(bold, 1.5 * regular) << "bold " << bold << ", regular " << regular;
}
