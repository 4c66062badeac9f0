// MakeReport: the report components, the saved-design check, the parameters and bad report files.
#include "ReportFixture.h"
#include "support/DesignInWindow.h"

#include "output/OutputFiles.h"
#include "output/ReportLayout.h"
#include "output/TOutputSetupDlg.h"
#include "output/TRvProject.h"
#include "output/TRvRenderPDF.h"
#include "output/TRvSystem.h"
#include "support/AccessibleNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace {

// Mode 0 of MakeReport opens the output setup dialog, which these tests must answer; mode 1 writes
// the PDF with setup disallowed. The additions here cover stopping mode 0 at its dialog and
// replacing the report file that a run reads.
class MakeReportTest : public ReportFixture
{
protected:
    // Runs the preview mode up to its setup dialog and cancels it there.
    void runPreviewCancelled()
    {
        bool seenSetup = false;
        // The answer has to be registered before MakeReport is called, because the modal dialog
        // holds up that call until somebody closes it.
        ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
            seenSetup = true;
            dialog->BtCancel->click();
        });
        Messages::RunCommand([&] { window->MakeReport(0); });
        ModalAnswer::ExpectAllAnswered();
        // Without this check a run that ended before reaching the dialog could pass for a
        // cancelled one.
        EXPECT_TRUE(seenSetup);
    }

    // Overwrites the report file in the fixture's folder. The next run picks up the new text with
    // the same window still open.
    void writeReportFile(const QByteArray &text) { folder.writeFile(QStringLiteral("kalvenor.rav"), text); }
};

} // namespace

TEST_F(MakeReportTest, ComponentsHoldTheirSettings)
{
    // Stops the test on a missing component, since the pointers are dereferenced below.
    ASSERT_TRUE(DesignInWindow::Control<TRvProject>(*window, "RvProject")
                && DesignInWindow::Control<TRvSystem>(*window, "RvSystem")
                && DesignInWindow::Control<TRvRenderPDF>(*window, "RvRenderPDF1"));
    // The same object, not an equal one: what is set on RvSystem is then also what the project's
    // engine sees.
    EXPECT_EQ(DesignInWindow::Control<TRvProject>(*window, "RvProject")->Engine,
              DesignInWindow::Control<TRvSystem>(*window, "RvSystem"));
    const TRvSystem &system = *DesignInWindow::Control<TRvSystem>(*window, "RvSystem");
    EXPECT_EQ(system.TitleSetup, QStringLiteral("Nastavení výstupu"));
    EXPECT_EQ(system.TitleStatus, QStringLiteral("Stav tisku"));
    EXPECT_EQ(system.TitlePreview, QStringLiteral("Náhled tisku"));
    EXPECT_EQ(system.SystemFiler.StatusFormat, QStringLiteral("Tisk strany %p"));
    EXPECT_EQ(system.SystemPrinter.StatusFormat, QStringLiteral("Tisk strany %p"));
    EXPECT_EQ(system.SystemPrinter.Title, QStringLiteral("Kalvenor Writer"));
    EXPECT_EQ(system.SystemPreview.ZoomFactor, 100);
    // The page number takes the place of %p, so page 3 gives "Tisk strany 3".
    EXPECT_EQ(TRvSystem::StatusText(system.SystemPrinter.StatusFormat, 3), QStringLiteral("Tisk strany 3"));
    const TRvRenderPDF &pdf = *DesignInWindow::Control<TRvRenderPDF>(*window, "RvRenderPDF1");
    EXPECT_EQ(pdf.DisplayName, QStringLiteral("Adobe Acrobat (PDF)"));
    EXPECT_EQ(pdf.FileExtension, QStringLiteral("*.pdf"));
    EXPECT_EQ(pdf.ImageQuality, 100);
    EXPECT_EQ(pdf.DocInfo.Title, QStringLiteral("Kalvenor pre-order"));
    EXPECT_EQ(pdf.DocInfo.Author, QStringLiteral("Orvik"));
    EXPECT_EQ(pdf.DocInfo.Producer, QStringLiteral("ALDERMONT"));
}

TEST_F(MakeReportTest, DestinationSettingsOfBothModes)
{
    saveDesign();
    // Cleared so that the check after the preview can tell whether mode 0 assigns a renderer
    // itself.
    DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->RenderObject = nullptr;
    runPreviewCancelled();
    EXPECT_EQ(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->DefaultDest, rdPreview);
    EXPECT_TRUE(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->DoNativeOutput);
    EXPECT_TRUE(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->OutputFileName.isEmpty());
    EXPECT_TRUE(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->SystemSetups.testFlag(ssAllowSetup));
    EXPECT_EQ(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->RenderObject,
              nullptr); // left as it was

    // Same window as the preview before it, so each setting checked below must have been switched
    // over by this run and not merely hold its initial value.
    ASSERT_TRUE(runReportQuietly(1));
    EXPECT_EQ(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->DefaultDest, rdFile);
    EXPECT_FALSE(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->DoNativeOutput);
    EXPECT_EQ(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->RenderObject,
              DesignInWindow::Control<TRvRenderPDF>(*window, "RvRenderPDF1"));
    // In the program's own form: the program folder it knows is native.
    EXPECT_EQ(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->OutputFileName,
              QDir::toNativeSeparators(pdfPath()));
    EXPECT_FALSE(
        DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->SystemSetups.testFlag(ssAllowSetup));

    // Back to preview after a PDF run: the renderer stays assigned, so a non-null RenderObject
    // does not tell which mode ran last.
    runPreviewCancelled();
    EXPECT_EQ(DesignInWindow::Control<TRvSystem>(*window, "RvSystem")->RenderObject,
              DesignInWindow::Control<TRvRenderPDF>(*window, "RvRenderPDF1")); // kept from the last run
}

// The print's output setup offers the last choice of the run: the destination and the file
// name, also after an inquiry wrote its own PDF; a cancelled dialog changes nothing.
TEST_F(MakeReportTest, TheOutputSetupKeepsTheLastChoiceForTheRun)
{
    saveDesign();
    const QString chosen = folder.filePath(QStringLiteral("moje zpráva.pdf"));
    // Copies of what the dialog showed on opening, kept because the checks run after the dialog
    // has been answered.
    struct Offered
    {
        TOutputSetupDlg::Destination destination;
        QString fileName;
    };
    // Runs mode 0 once and returns what its setup dialog offered, or an empty optional if no
    // dialog came up. The answer decides whether the run goes on or is cancelled.
    auto print = [&](const std::function<void(TOutputSetupDlg *)> &answer) {
        std::optional<Offered> offered;
        ModalAnswer::WithNext<TOutputSetupDlg>([&](TOutputSetupDlg *dialog) {
            // Read before the answer runs, since the answer changes these same controls.
            offered = Offered{dialog->GetDestination(), dialog->FileName()};
            answer(dialog);
        });
        Messages::RunCommand([&] { window->MakeReport(0); });
        ModalAnswer::ExpectAllAnswered();
        return offered;
    };

    std::optional<Offered> offered = print([&](TOutputSetupDlg *dialog) {
        dialog->RbFile->click();
        dialog->EdFileName->setText(chosen);
        dialog->BtOk->click();
    });
    ASSERT_TRUE(offered);
    // The first dialog of the run has no earlier choice to offer, so it starts at Preview with an
    // empty name.
    EXPECT_EQ(offered->destination, TOutputSetupDlg::Preview);
    EXPECT_TRUE(offered->fileName.isEmpty());
    EXPECT_TRUE(QFileInfo(chosen).size() > 0) << "no PDF at the chosen name";

    // This run sets its own output file name on RvSystem; the name remembered for the dialog must
    // be held apart from it.
    ASSERT_TRUE(runReportQuietly(1));

    // Round 1 shows that the PDF run did not replace the choice, then picks the printer and
    // cancels. Round 2 must again offer File with the chosen name; had the cancelled click been
    // stored, it would offer the printer.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        offered = print([&](TOutputSetupDlg *dialog) {
            dialog->RbPrinter->click();
            dialog->BtCancel->click();
        });
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->destination, TOutputSetupDlg::File);
        EXPECT_EQ(offered->fileName, chosen);
    }
}

// A screen reader reads each control of the output setup by its own label.
TEST(OutputSetupDialog, EveryControlIsReadByItsOwnLabel)
{
    // The two lists run in parallel: the renderer's name and the file pattern that belongs to it.
    TOutputSetupDlg dialog(QStringLiteral("Nastavení výstupu"), {QStringLiteral("Adobe Acrobat (PDF)")},
                           {QStringLiteral("*.pdf")});
    // Unlike exec(), show() returns at once, so the test can inspect the open dialog without an
    // answer being prepared.
    dialog.show();
    EXPECT_EQ(TestAccessibility::ControlsWithoutTheirOwnName(&dialog), QStringList());
    EXPECT_EQ(TestAccessibility::NameOf(dialog.EdFileName), QStringLiteral("Název"));
    EXPECT_EQ(TestAccessibility::NameOf(dialog.BtBrowse), QStringLiteral("Vybrat soubor"));
}

TEST(OutputSetupDialog, EveryTextStaysReadableOnADarkDesktop)
{
    // Declared before the dialog so that the dark colours are in force while it is built, and are
    // undone after it is destroyed.
    const TestAccessibility::DarkDesktop dark;
    TOutputSetupDlg dialog(QStringLiteral("Nastavení výstupu"), {QStringLiteral("Adobe Acrobat (PDF)")},
                           {QStringLiteral("*.pdf")});
    dialog.show();
    EXPECT_EQ(TestAccessibility::TestContrast::UnreadableTexts(&dialog), QStringList());
}

// The 18 parameters in order, for a base colour with and without an entry, in both modes.
TEST_F(MakeReportTest, ParametersInOrderWithTheirValues)
{
    struct Case
    {
        int mode;
        int baseIndex;
        QStringList customer; // name, street, city as the report gets them
        QStringList colour;   // R, G, B, H, S, L, hex, PANTONE
    };
    // Preview gets the customer's text with its accents, while the PDF run gets it without them:
    // "Žluťoučký kůň" becomes "Zlutoucky kun".
    const QStringList accented{QStringLiteral("Žluťoučký kůň"), QStringLiteral("Úzká 5"),
                               QStringLiteral("Plzeň")};
    const QStringList plain{QStringLiteral("Zlutoucky kun"), QStringLiteral("Uzka 5"),
                            QStringLiteral("Plzen")};
    // H, S and L run on a scale of 240: lightness is (199 + 9) / 2 / 255 * 240, rounded to 98. The
    // hex text puts blue first: 9, 199, 185 become 09, C7, B9, the reverse of the R, G, B
    // parameters above it.
    const QStringList entry5{QStringLiteral("185"),    QStringLiteral("199"),
                             QStringLiteral("9"),      QStringLiteral("43"),
                             QStringLiteral("219"),    QStringLiteral("98"),
                             QStringLiteral("09C7B9"), QStringLiteral("C5 (R:185/G:199/B:9)")};
    // Without an entry the colour is black with an empty PANTONE text. The hue is 160 and not 0,
    // although a grey has no real hue.
    const QStringList none{
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),      QStringLiteral("160"),
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("000000"), QString()};
    // Both -1 and 20 count as having no entry, so the index must be checked at both ends before it
    // is used for a lookup.
    const Case cases[] = {
        {1, 5, plain, entry5}, {0, 5, accented, entry5}, {1, -1, plain, none}, {1, 20, plain, none}};

    // Saved once for all cases. Opening a record in the loop changes the base colour but must
    // leave the file name alone, which the last check confirms.
    const QString design = saveDesign(QStringLiteral("vzorek.KVA"), QStringLiteral("Návrhy"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", index " << c.baseIndex);
        // The saved design, with this base colour.
        DesignInWindow::Open(*window, DesignRecord{c.baseIndex, {}});
        if (c.mode == 1)
            ASSERT_TRUE(runReportQuietly(1));
        else
            runPreviewCancelled();
        // Names and values alternate, 36 strings for 18 parameters, so one comparison covers
        // names, order and values. The design picture's path keeps forward slashes, while the two
        // generated bitmaps are given with native separators.
        const QStringList expected{
            QStringLiteral("CustomerName"),
            c.customer.at(0),
            QStringLiteral("CustomerAddressStreet"),
            c.customer.at(1),
            QStringLiteral("CustomerAddressCity"),
            c.customer.at(2),
            QStringLiteral("CustomerAddressZip"),
            QStringLiteral("301 00"),
            QStringLiteral("CustomerPhone"),
            QStringLiteral("+420 777 123 456"),
            QStringLiteral("CustomerEmail"),
            QStringLiteral("kun@example.cz"),
            QStringLiteral("VyplnImage"),
            folder.filePath(QStringLiteral("Návrhy/vzorek.BMP")),
            QStringLiteral("FileName"),
            QStringLiteral("VZOREK"),
            QStringLiteral("GetRValue"),
            c.colour.at(0),
            QStringLiteral("GetGValue"),
            c.colour.at(1),
            QStringLiteral("GetBValue"),
            c.colour.at(2),
            QStringLiteral("GetHValue"),
            c.colour.at(3),
            QStringLiteral("GetSValue"),
            c.colour.at(4),
            QStringLiteral("GetLValue"),
            c.colour.at(5),
            QStringLiteral("GetHexValue"),
            c.colour.at(6),
            QStringLiteral("GetPantone"),
            c.colour.at(7),
            QStringLiteral("GetBColor"),
            QDir::toNativeSeparators(programFile(QStringLiteral("temp.bmp"))),
            QStringLiteral("GetList"),
            QDir::toNativeSeparators(programFile(QStringLiteral("list.bmp"))),
        };
        // A cancelled preview leaves its parameters in place too, which is why mode 0 can be
        // checked here without any output.
        QStringList actual;
        for (const auto &[name, value] : DesignInWindow::Control<TRvProject>(*window, "RvProject")->Params())
            actual << name << value;
        EXPECT_EQ(actual, expected);
    }
    EXPECT_EQ(::Setup.LastFile, design);
}

// Just the last extension is dropped: "žlutý vzor.v2.KVA" gives the name "ŽLUTÝ VZOR.V2" and the
// picture "žlutý vzor.v2.BMP". Upper case applies to the displayed name and has to cover Czech
// letters; the picture's path keeps its case.
TEST_F(MakeReportTest, CzechFileNameInUpperCaseAndItsPicture)
{
    saveDesign(QStringLiteral("žlutý vzor.v2.KVA"), QStringLiteral("Moje návrhy"));
    ASSERT_TRUE(runReportQuietly(1));
    EXPECT_EQ(DesignInWindow::Control<TRvProject>(*window, "RvProject")->GetParam(QStringLiteral("FileName")),
              QStringLiteral("ŽLUTÝ VZOR.V2"));
    EXPECT_EQ(
        DesignInWindow::Control<TRvProject>(*window, "RvProject")->GetParam(QStringLiteral("VyplnImage")),
        folder.filePath(QStringLiteral("Moje návrhy/žlutý vzor.v2.BMP")));
}

// A design not saved with its picture is refused: the message, the changed flag, nothing written.
TEST_F(MakeReportTest, RefusesADesignNotSavedWithItsPicture)
{
    // Each value is one way for the design on disk to fall short of the one in the window: unsaved
    // changes, no file name, a deleted file or a deleted picture.
    enum What
    {
        Changed,
        NoName,
        FileDeleted,
        PictureDeleted
    };
    for (What what : {Changed, NoName, FileDeleted, PictureDeleted}) {
        SCOPED_TRACE(int(what));
        // Saved afresh in each round, so that the fault made below is the single reason for the
        // refusal.
        const QString design = saveDesign();
        // Removes a bitmap left by earlier work; if one exists afterwards, the refused run wrote
        // it.
        QFile::remove(programFile(QStringLiteral("temp.bmp")));
        switch (what) {
        case Changed:
            DesignInWindow::MakeChanged(*window);
            break;
        case NoName:
            ::Setup.LastFile.clear();
            break;
        case FileDeleted:
            QFile::remove(design);
            break;
        case PictureDeleted:
            QFile::remove(folder.filePath(QStringLiteral("Návrhy/vzorek.BMP")));
            break;
        }
        const ModalAnswer::SeenBox seen = runReport(1);
        EXPECT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, QStringLiteral("Kontrola před výstupem"));
        EXPECT_EQ(seen.text, QStringLiteral("Nejdříve uložte Váš návrh do souboru!"));
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Holds in all four rounds: a refusal marks the design as changed even where just a file
        // was missing.
        EXPECT_TRUE(window->NeedToSave());
        EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("temp.bmp"))));
        EXPECT_FALSE(QFile::exists(pdfPath()));
    }
}

// The design picture is found whatever the case of its extension, as Windows finds it.
TEST_F(MakeReportTest, DesignPictureFoundWhateverTheCase)
{
    const QString design = saveDesign();
    const QString upper = folder.filePath(QStringLiteral("Návrhy/vzorek.BMP"));
    const QString lower = folder.filePath(QStringLiteral("Návrhy/vzorek.bmp"));
    // Through another name: not every Windows file system renames by case alone (Wine's does not).
    const QString other = folder.filePath(QStringLiteral("Návrhy/jiny.tmp"));
    ASSERT_TRUE(QFile::rename(upper, other));
    ASSERT_TRUE(QFile::rename(other, lower));
    // Reads the names from the folder because an existence check on a case-insensitive file system
    // would accept either spelling. Sorting without case puts "bmp" before "KVA".
    ASSERT_EQ(QDir(QFileInfo(lower).path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              QStringList({QStringLiteral("vzorek.bmp"), QStringLiteral("vzorek.KVA")}));
    ASSERT_TRUE(runReportQuietly(1));
    // The parameter carries the name as it stands on disk, not one put together from the design's
    // name and a fixed extension.
    EXPECT_EQ(
        DesignInWindow::Control<TRvProject>(*window, "RvProject")->GetParam(QStringLiteral("VyplnImage")),
        lower);
    EXPECT_TRUE(QFile::exists(pdfPath()));
}

// Each bad report file ends the run in the general error box with a Czech text naming the
// file; no PDF is left under the final name.
TEST_F(MakeReportTest, BadReportFilesAreReportedByName)
{
    // One way to spoil a run. The name in `what` also selects the special preparation in the loop,
    // so renaming a case there means changing the comparisons below.
    struct Case
    {
        const char *what;
        QByteArray contents; // empty: see `prepare`
        QString expected;    // part of the message
    };
    // Read before the loop starts overwriting and deleting the file; later rounds build on this
    // copy.
    const QByteArray valid = folder.readFile(QStringLiteral("kalvenor.rav"));
    // The replaced strings must match the report file exactly: replace() leaves the text unchanged
    // when it finds nothing, and the case would then run a valid report. In "continuation not a
    // list" the old array moves under the key "x", so the JSON still parses and the wrong type is
    // what gets reported.
    const Case cases[] = {
        {"missing", {}, QStringLiteral("neexistuje")},
        {"unreadable", {}, QStringLiteral("nelze přečíst")},
        {"malformed", "{ \"kalvenorReport\": 1, \"reports\": [ { \"name\": ", QStringLiteral("je chybný")},
        {"not ours", "[1, 2, 3]", QStringLiteral("je chybný")},
        {"item without place",
         R"({"kalvenorReport": 1, "reports": [{"name": "Poptavka", "items": [{"kind": "text", "text": "x"}]}]})",
         QStringLiteral("chybí údaj „x“")},
        {"report missing", QByteArray(valid).replace("\"Poptavka\"", "\"Objednavka\""),
         QStringLiteral("neobsahuje sestavu „Poptavka“")},
        {"unknown parameter", QByteArray(valid).replace("{CustomerPhone}", "{CustomerFax}"),
         QStringLiteral("neznámý parametr „CustomerFax“")},
        {"unknown image parameter",
         QByteArray(valid).replace("\"source\": \"GetBColor\"", "\"source\": \"GetSwatch\""),
         QStringLiteral("neznámý parametr „GetSwatch“")},
        {"missing image", {}, QStringLiteral("nelze načíst")},
        {"continuation not a list",
         QByteArray(valid).replace("\"continuation\": [", "\"continuation\": 5, \"x\": ["),
         QStringLiteral("„continuation“ není seznam položek")},
        {"unknown parameter on a following page",
         QByteArray(valid).replace("\"text\": \"Drcené výplně (pokračování)\"",
                                   "\"text\": \"{Pokracovani}\""),
         QStringLiteral("neznámý parametr „Pokracovani“")},
    };
    const QString reportFile = programFile(QStringLiteral("kalvenor.rav"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Also restores the design picture that the "missing image" round overwrites.
        saveDesign();
        QFile::remove(pdfPath());
        // The previous round may have left a folder or a file under this name. This call clears a
        // folder and the next one a file; each does nothing to the other kind.
        QDir(reportFile).removeRecursively();
        QFile::remove(reportFile);
        const QByteArray what(c.what);
        // A folder under the file's name exists but cannot be read as a file, and this works
        // whatever rights the user running the tests has.
        if (what == "unreadable")
            QDir(folder.path()).mkdir(QStringLiteral("kalvenor.rav"));
        else if (what == "missing image") {
            writeReportFile(valid);
            // The picture is spoiled, not deleted: a missing one would be refused by the
            // saved-design check before the report is read.
            folder.writeFile(QStringLiteral("Návrhy/vzorek.BMP"), "not a bitmap");
        } else if (what != "missing")
            writeReportFile(c.contents);

        const QString text = runReportError(1);
        // Applies to every case, so even an image that cannot be loaded is reported together with
        // the name of the report file.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(reportFile))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
        EXPECT_FALSE(QFile::exists(pdfPath()));
    }
    QDir(reportFile).removeRecursively();
}

TEST_F(MakeReportTest, PdfThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    saveDesign();
    // A folder where the PDF should go: the write fails, nothing is left under the name.
    QDir(folder.path()).mkdir(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
    const QString text = runReportError(1);
    EXPECT_TRUE(text.contains(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"))) << text.toStdString();
    // The failed write must not remove or replace what already stood under the final name.
    EXPECT_TRUE(QFileInfo(pdfPath()).isDir());
    // The trailing * in the pattern also catches a partly written file with something added to its
    // name; QDir::Files leaves out the blocking folder itself.
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files).isEmpty());
}

TEST_F(MakeReportTest, BitmapThatCannotBeWrittenEndsTheRun)
{
    // Both bitmaps are blocked in turn, since each is written by the run and either failure has to
    // stop it.
    for (const char *name : {"temp.bmp", "list.bmp"}) {
        SCOPED_TRACE(name);
        saveDesign();
        QFile::remove(pdfPath());
        // A folder under the bitmap's name makes writing it fail.
        QDir(folder.path()).mkdir(QLatin1String(name));
        const QString text = runReportError(1);
        EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
        // An old PDF was removed above, so one found here would mean that the run went on past the
        // failed bitmap.
        EXPECT_FALSE(QFile::exists(pdfPath()));
        // Clears the way for the next round; with temp.bmp still blocked, the error would not be
        // about list.bmp.
        QDir(folder.filePath(QLatin1String(name))).removeRecursively();
    }
}

TEST(ReportText, PlaceholdersAreFilledInAndBracesEscaped)
{
    // The second value contains braces itself, which shows that inserted text is not searched for
    // placeholders again.
    const QHash<QString, QString> values{{QStringLiteral("A"), QStringLiteral("jedna")},
                                         {QStringLiteral("B_2"), QStringLiteral("{dvě}")}};
    struct Case
    {
        QString text;
        QString expanded;
        QString unknown;
    };
    // Doubled braces stand for single ones, so "{{A}}" gives "{A}" and not "jedna". Unknown names
    // expand to nothing, which leaves two spaces in "R  G ", and of C and D the first is the one
    // reported.
    const Case cases[] = {
        {QStringLiteral("{A}-{B_2}"), QStringLiteral("jedna-{dvě}"), {}},
        {QStringLiteral("{{A}} {A}"), QStringLiteral("{A} jedna"), {}},
        {QStringLiteral("R {C} G {D}"), QStringLiteral("R  G "), QStringLiteral("C")},
        {QStringLiteral("bez parametrů"), QStringLiteral("bez parametrů"), {}},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so a name found in one round cannot show up in the next; it stays
        // empty when every placeholder is known.
        QString unknown;
        EXPECT_EQ(ExpandReportText(c.text, values, &unknown), c.expanded) << c.text.toStdString();
        EXPECT_EQ(unknown, c.unknown) << c.text.toStdString();
    }
}

TEST(ReportText, BracesThatOpenNoPlaceholderMakeTheFileInvalid)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.rav"));
    // In turn: a placeholder left open, a closing brace on its own, an empty name and a name with
    // a space in it.
    for (const char *text : {"{Name", "a } b", "{}", "{Jméno mezera}"}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Everything around the text is valid, with x and y given, so the braces are the one thing
        // that can be refused. The raw string stops just after the opening quote of the text, and
        // the tail closes that quote and the brackets.
        out.write(
            QByteArray(
                R"({"kalvenorReport": 1, "reports": [{"name": "P", "items": [{"kind": "text", "x": 1, "y": 1, "text": ")")
            + text + "\"}]}]}");
        // Closing flushes the buffer; ReadReportFile opens the file by name and could otherwise
        // find it incomplete.
        out.close();
        ReportFileContents contents;
        QString error;
        // Bad braces are found while the file is read, before any parameter values are known, and
        // the error names the file in native form.
        EXPECT_FALSE(ReadReportFile(file, contents, error)) << text;
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
    }
}
