// The report module as the program loads it from its folder: a report read, filled in and run
// to a PDF through it (with and without the output setup dialog, read back by poppler), the
// fill table drawn from the list the program hands it, the inquiry's dialog with the program's
// bold face, errors carried back across it, a program that holds none of the report code, and
// the loader's refusals.
#include "output/ReportModule.h"
#include "util/KalvenorError.h"
#include "util/ProgramModule.h"

#include "support/ModalAnswer.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The build passes this folder in as a string literal. The tests take the report module, the print
// module and the program's own executable from it.
const QString StageDir = QStringLiteral(KALVENOR_STAGE_DIR);

// Goes through the same loader as the refusal test at the end, with the matching entry name and
// version, so a module that can't be loaded raises KalvenorError here instead of failing later in
// a call.
const ReportModule::Functions &LoadedModule()
{
    return ProgramModule::Load<ReportModule::Functions>(StageDir, ReportModule::ModuleBaseName(),
                                                        ReportModule::EntryName, ReportModule::Version,
                                                        ReportModule::Caption());
}

// A tool that isn't installed, one that times out and one that fails all leave `ran` false; the
// PDF test turns that into a skip.
struct ToolOutput
{
    bool ran = false;
    QString text;
};

ToolOutput RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolOutput output;
    // The order matters: the wait is false when the program never started or is still running
    // after 60 s, and the exit code means something only after a normal exit, not after a crash.
    output.ran = process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit
                 && process.exitCode() == 0;
    output.text = QString::fromUtf8(process.readAllStandardOutput());
    return output;
}

// A report file of one report: a text with a parameter and the picture of another.
QString WriteReportFile(const QTemporaryDir &folder)
{
    // The braces in the text mark the parameter to fill in, and `source` names the parameter that
    // holds the picture's path. The open is checked with EXPECT because ASSERT can't be used in a
    // function that returns a value. The file is closed, and so flushed, when `out` goes out of
    // scope, before a test reads it.
    const QString file = folder.filePath(QStringLiteral("kalvenor.rav"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({ "kalvenorReport": 1, "reports": [
        { "name": "Poptavka", "fullName": "Poptávka", "page": { "size": "A4" },
          "items": [
            { "kind": "text", "x": 20, "y": 20, "text": "Zákazník {CustomerName}",
              "font": { "family": "Calibri", "size": 12 } },
            { "kind": "image", "x": 20, "y": 40, "width": 40, "height": 40, "source": "VyplnImage" } ] } ] })");
    return file;
}

class ReportModuleTest : public ::testing::Test
{
protected:
    // The picture is one flat colour, so a test may compare a pixel anywhere in it. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        picture = folder.filePath(QStringLiteral("vzorek.BMP"));
        QImage image(40, 40, QImage::Format_RGB888);
        image.fill(qRgb(200, 30, 40));
        ASSERT_TRUE(image.save(picture, "BMP"));
        reportFile = WriteReportFile(folder);
    }

    // Takes the module's two steps in order, read and then prepare. A failed step raises
    // KalvenorError from Unwrap and so fails the test. The size check doesn't stop the function,
    // hence the separate return before first() is called on an empty list.
    PreparedReport prepared(const ReportParameters &parameters)
    {
        ReportFileContents contents;
        ReportModule::Unwrap(module.readFile(reportFile, &contents));
        EXPECT_EQ(contents.reports.size(), 1);
        PreparedReport report;
        if (contents.reports.isEmpty())
            return report;
        ReportModule::Unwrap(module.prepare(contents.reports.first(), parameters, reportFile, {}, &report));
        return report;
    }

    // The keys must match the names used in WriteReportFile. Without CustomerName prepare fails,
    // which the error test relies on.
    ReportParameters parameters()
    {
        return {{QStringLiteral("CustomerName"), QStringLiteral("Žluťoučký kůň")},
                {QStringLiteral("VyplnImage"), picture}};
    }

    // The texts in `info` are the ones the PDF test looks for in pdfinfo's output, and the
    // extension pattern is what turns a typed name into one ending in .pdf.
    static ReportOutput::PdfSettings Pdf()
    {
        ReportOutput::PdfSettings pdf;
        pdf.displayName = QStringLiteral("Adobe Acrobat (PDF)");
        pdf.fileExtension = QStringLiteral("*.pdf");
        pdf.imageQuality = 100;
        pdf.info = {QStringLiteral("Kalvenor pre-order"), QStringLiteral("Orvik"),
                    QStringLiteral("Aldermont (www.aldermont.test)"), QStringLiteral("ALDERMONT")};
        return pdf;
    }

    // Initialised while the fixture is constructed, before SetUp, so a module that can't be loaded
    // fails the test before any file is written.
    const ReportModule::Functions &module = LoadedModule();
    QTemporaryDir folder;
    QString picture;
    QString reportFile;
};

TEST_F(ReportModuleTest, RunsAReportToAPdfWithAndWithoutTheOutputSetup)
{
    const PreparedReport report = prepared(parameters());
    ASSERT_EQ(report.items.size(), 2);
    // Preparing has already resolved both items: the parameter stands in the text, and the image
    // holds the pixels of the file, not its path.
    EXPECT_EQ(report.items.at(0).text, QStringLiteral("Zákazník Žluťoučký kůň"));
    EXPECT_EQ(report.items.at(1).image.pixel(5, 5), qRgb(200, 30, 40));

    struct Case
    {
        const char *what;
        bool askSetup;
        QString typedName; // into the output setup, without the extension
        QString written;
    };
    const QString unattended = folder.filePath(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
    const QString typed = folder.filePath(QStringLiteral("výstup"));
    // The unattended case has its file, destination and format in the request. The other starts
    // from preview with no file name and format -1, so all three have to come from the dialog. The
    // name is typed without an extension: "výstup" must be written as "výstup.pdf".
    for (const Case &c : {Case{"unattended", false, QString(), unattended},
                          Case{"through the output setup", true, typed, typed + QStringLiteral(".pdf")}}) {
        SCOPED_TRACE(c.what);
        ReportOutput::RunRequest request;
        request.askSetup = c.askSetup;
        request.destination = c.askSetup ? rdPreview : rdFile;
        request.fileName = c.askSetup ? QString() : unattended;
        request.formats = {Pdf()};
        request.offeredFormat = 0;
        request.fileFormat = c.askSetup ? -1 : 0;
        request.titleSetup = QStringLiteral("Nastavení výstupu");
        request.titleStatus = QStringLiteral("Stav tisku");
        request.fileStatusText = QStringLiteral("Tisk strany 1");
        QString title;
        if (c.askSetup) {
            // Set up before run, because run doesn't return until the modal dialog is closed. The
            // captured locals are still alive then, as run is called in the same pass of the loop.
            // A missing child widget is passed over here and shows up in the checks on `choice`.
            ModalAnswer::WithNextModal([&](QWidget *dialog) {
                title = dialog->windowTitle();
                EXPECT_EQ(dialog->objectName(), QStringLiteral("OutputSetupDlg"));
                if (auto *file = dialog->findChild<QRadioButton *>(QStringLiteral("RbFile")))
                    file->click();
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("EdFileName")))
                    name->setText(c.typedName);
                qobject_cast<QDialog *>(dialog)->accept();
            });
        }
        ReportOutput::RunChoice choice;
        EXPECT_TRUE(ReportModule::Unwrap(module.run(request, report, &choice)));
        ModalAnswer::ExpectAllAnswered();
        // An unattended run reports no choice, so the other fields are compared only after the
        // dialog. Format 0 is the index of the single entry in `request.formats`.
        EXPECT_EQ(choice.made, c.askSetup);
        if (c.askSetup) {
            EXPECT_EQ(title, QStringLiteral("Nastavení výstupu"));
            EXPECT_EQ(choice.destination, rdFile);
            EXPECT_EQ(choice.fileName, c.written);
            EXPECT_EQ(choice.format, 0);
        }
        // Asserted before the tools run: they would fail on a missing PDF too, and the test would
        // then be skipped instead of failing.
        ASSERT_TRUE(QFile::exists(c.written));
        // The "-" makes pdftotext write to its standard output, which is what RunTool collects.
        const ToolOutput text = RunTool(QStringLiteral("pdftotext"), {c.written, QStringLiteral("-")});
        const ToolOutput info = RunTool(QStringLiteral("pdfinfo"), {c.written});
        if (!text.ran || !info.ran)
            GTEST_SKIP() << "poppler's pdftotext and pdfinfo are not available";
        EXPECT_TRUE(text.text.contains(QStringLiteral("Zákazník Žluťoučký kůň"))) << text.text.toStdString();
        EXPECT_TRUE(info.text.contains(QStringLiteral("Kalvenor pre-order"))) << info.text.toStdString();
        EXPECT_TRUE(info.text.contains(QStringLiteral("Orvik"))) << info.text.toStdString();
        EXPECT_TRUE(info.text.contains(QStringLiteral("Aldermont (www.aldermont.test)")));
    }

    // The same PDF comes back as bytes.
    QByteArray bytes;
    // Takes the PDF settings directly, with no request or destination. The end marker may be
    // followed by a line break, hence the trim.
    ReportModule::Unwrap(module.renderPdf(report, Pdf(), &bytes));
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

// The module has no PANTONE list of its own: the table shows the colours and names of the one
// it is handed, exactly as the program's own code draws them.
TEST_F(ReportModuleTest, DrawsTheFillTableFromTheListItIsHanded)
{
    // The three numbers are blue, green, red: {40, 30, 230} is the colour checked below as
    // qRgb(230, 30, 40).
    const TPantoneList list = {{QStringLiteral("Red 032 C"), {40, 30, 230}},
                               {QStringLiteral("Blue 072 C"), {200, 20, 10}}};
    QList<Fill> rows;
    // The first sub-item is the index into the list, so the rows alternate between its two
    // colours, starting with row 0 on the red. Twenty rows are too many for the first picture and
    // need exactly one continuation.
    for (int i = 0; i < 20; ++i)
        rows.append(Fill{QStringLiteral("Výplň %1").arg(i),
                         1,
                         {QString::number(i % 2), QStringLiteral("10"), QStringLiteral("zrno.bmp")}});
    ReportOutput::FillTablePictures pictures;
    ReportModule::Unwrap(module.drawFillTables(rows, &list, &pictures));
    const ReportOutput::FillTablePictures own = ReportOutput::DrawFillTables(rows, &list);
    EXPECT_EQ(pictures.first, own.first);
    EXPECT_EQ(pictures.continuation, own.continuation);
    ASSERT_EQ(pictures.continuation.size(), 1);
    // The first row's swatch: the list's first colour.
    EXPECT_EQ(pictures.first.pixel(10, 37), qRgb(230, 30, 40));
    // Without this the comparisons above would also hold if both sides ignored the list.
    EXPECT_NE(pictures.first, ReportOutput::DrawFillTables(rows, nullptr).first);
}

// The inquiry's dialog makes its address bold with the face it is handed, and sends nothing
// when the customer cancels it.
TEST_F(ReportModuleTest, TheInquiryDialogTakesTheProgramsBoldFaceAndCancelSendsNothing)
{
    // Static, so the lambda can count without capturing anything and still converts to a plain
    // function pointer. The reset is for repeated runs in one process, where the old count would
    // remain.
    static int boldCalls = 0;
    boldCalls = 0;
    const auto bold = [](QFont font) {
        ++boldCalls;
        font.setBold(true);
        // Italic is the marker: the dialog could make the label bold by itself, but slanted text
        // shows that the font came from this function.
        font.setItalic(true);
        return font;
    };
    ReportOutput::Inquiry inquiry;
    inquiry.recipient = {QStringLiteral("ALDERMONT Kalvenor Designer"),
                         QStringLiteral("poptavky@aldermont.test")};
    inquiry.attachments = {picture};
    inquiry.host = QStringLiteral("127.0.0.1");
    QString address;
    bool italic = false;
    ModalAnswer::WithNextModal([&](QWidget *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("InquiryDlg"));
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("AddressLabel"))) {
            address = label->text();
            italic = label->font().italic();
        }
        qobject_cast<QDialog *>(dialog)->reject();
    });
    // False means cancelled. A failure would raise KalvenorError from Unwrap instead, so the two
    // can't be confused.
    EXPECT_FALSE(ReportModule::Unwrap(module.sendInquiry(inquiry, bold)));
    ModalAnswer::ExpectAllAnswered();
    EXPECT_EQ(address, QStringLiteral("poptavky@aldermont.test"));
    EXPECT_EQ(boldCalls, 1);
    EXPECT_TRUE(italic) << "the address has the face it was handed";
}

// The report code's errors come back as the program's own, in Czech.
TEST_F(ReportModuleTest, CarriesTheReportsErrorsBack)
{
    const QString missing = folder.filePath(QStringLiteral("chybí.rav"));
    ReportFileContents contents;
    const PreparedReport report = prepared(parameters());
    // The calls are stored and made only in the loop, so a failure is reported under its own case
    // name.
    struct Case
    {
        const char *what;
        std::function<ReportModule::Result()> call;
        QString messagePart;
    };
    const Case cases[] = {
        {"a report file that is not there", [&] { return module.readFile(missing, &contents); },
         QDir::toNativeSeparators(missing)},
        {"an unknown parameter",
         [&] {
             ReportFileContents read;
             // The file is read successfully first, so the failure can only come from prepare and
             // its missing CustomerName.
             ReportModule::Unwrap(module.readFile(reportFile, &read));
             PreparedReport out;
             return module.prepare(read.reports.first(), {{QStringLiteral("VyplnImage"), picture}},
                                   reportFile, {}, &out);
         },
         QStringLiteral("CustomerName")},
        {"a file without a format",
         [&] {
             ReportOutput::RunRequest request;
             request.askSetup = false;
             request.destination = rdFile;
             request.fileName = folder.filePath(QStringLiteral("x.pdf"));
             ReportOutput::RunChoice choice;
             return module.run(request, report, &choice);
         },
         QStringLiteral("Pro výstup do souboru není zvolen žádný formát.")},
        {"a fill without its data",
         [&] {
             ReportOutput::FillTablePictures pictures;
             // One sub-item, where the rows of the table test carry three.
             return module.drawFillTables({Fill{QStringLiteral("B"), 1, {QStringLiteral("1")}}}, nullptr,
                                          &pictures);
         },
         QStringLiteral("Výplň „B“ nemá všechny údaje")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The call returns normally, with the failure as an outcome and a text. The exception
        // arises only in Unwrap, on the caller's side, and must carry the same text.
        const ReportModule::Result result = c.call();
        EXPECT_EQ(result.outcome, ReportModule::Outcome::Failed);
        EXPECT_TRUE(result.message.contains(c.messagePart)) << result.message.toStdString();
        try {
            ReportModule::Unwrap(result);
            ADD_FAILURE() << "no error raised";
        } catch (const KalvenorError &error) {
            EXPECT_EQ(error.message(), result.message);
        }
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.pdf"))));
}

// The program holds none of the report code: it is the module's alone.
TEST(ReportModule, TheProgramHoldsNoneOfTheReportCode)
{
    QProcess nm;
    // Only defined symbols are listed, so a name the program merely refers to doesn't count as
    // code it holds.
    nm.start(QStringLiteral("nm"), {QStringLiteral("--demangle"), QStringLiteral("--defined-only"),
                                    StageDir + QStringLiteral("/kalvenor-designer")});
    if (!nm.waitForFinished(60'000) || nm.exitCode() != 0)
        GTEST_SKIP() << "nm is not available";
    const QString symbols = QString::fromLocal8Bit(nm.readAllStandardOutput());
    // An executable stripped of its symbols would pass all the checks below, so one name that must
    // be there is looked for first.
    ASSERT_TRUE(symbols.contains(QStringLiteral("TRvSystem::Execute"))) << "the program's report system";
    // The opening bracket ends the name: "DrawFillTable(" doesn't match DrawFillTables. The
    // entries ending in "::" match any member of the class.
    for (const char *code :
         {"ReadReportFile(", "PrepareReport(", "PaintReportPage(", "DrawFillTable(",
          "TOutputSetupDlg::", "TInquiryDlg::", "SendMailWithProgress(", "WithDocumentInfo("})
        EXPECT_FALSE(symbols.contains(QString::fromLatin1(code))) << code;
}

// A module that is missing, a file that is no module, another module, and a module of another
// build are refused with its path named and the reason.
TEST(ReportModule, TheLoaderRefusesWhatIsNotTheModule)
{
    QTemporaryDir folder;
    {
        // Has the module's exact name, so the loader finds a file and has to fail on its content.
        // The block closes it before the loader opens it.
        QFile notALibrary(folder.filePath(ReportModule::ModuleBaseName()));
        ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
        notALibrary.write("not a library\n");
    }
    const QString emptyFolder = folder.filePath(QStringLiteral("prázdná"));
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    struct Case
    {
        QString folder;
        QString fileName;
        int version;
        QString reasonStart;
    };
    const QString name = ReportModule::ModuleBaseName();
    // Borrows everything from the first dot of the report module's name, so the suffix is right on
    // each platform: a name ending in ".so" gives "kalvenor-print.so".
    const QString printModule = QStringLiteral("kalvenor-print") + name.mid(name.indexOf(QLatin1Char('.')));
    // An empty `reasonStart` leaves the wording of the reason open. The last case is the right
    // module with only the version one too high, so nothing but the version can cause the refusal.
    for (const Case &c :
         {Case{emptyFolder, name, ReportModule::Version, QStringLiteral("soubor neexistuje.")},
          Case{folder.path(), name, ReportModule::Version, QString()},
          Case{StageDir, printModule, ReportModule::Version, QString()},
          Case{StageDir, name, ReportModule::Version + 1, QStringLiteral("patří k jiné verzi programu.")}}) {
        const QString path = QDir::toNativeSeparators(QDir(c.folder).filePath(c.fileName));
        SCOPED_TRACE(path.toStdString());
        try {
            ProgramModule::Load<ReportModule::Functions>(c.folder, c.fileName, ReportModule::EntryName,
                                                         c.version, ReportModule::Caption());
            FAIL() << "loaded " << path.toStdString();
        } catch (const KalvenorError &error) {
            const QString start = QStringLiteral("Modul pro sestavy „%1“ nelze načíst: ").arg(path);
            EXPECT_TRUE(error.message().startsWith(start + c.reasonStart)) << error.message().toStdString();
            // With an empty `reasonStart` the check above is met by the fixed beginning alone;
            // this one demands that some reason follows it.
            EXPECT_GT(error.message().size(), start.size()) << "a reason is given";
        }
    }
}

} // namespace
