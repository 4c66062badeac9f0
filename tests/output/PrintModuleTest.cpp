// The print module as the program loads it from its folder: its table, the preview shown and
// painted through it, an error carried back across it, a program that maps no printing library
// until then, and the loader's refusals.
#include "output/PrintModule.h"
#include "util/KalvenorError.h"
#include "util/ProgramModule.h"

#include "support/ModalAnswer.h"

#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build must define the macro with the folder of the built program. The tests load the real
// module from there, and the start test looks there for the designer program.
const QString StageDir = QStringLiteral(KALVENOR_STAGE_DIR);

// Every successful load in this file goes through here, with the base name, entry name and version
// that the print module declares. The table is handed on by reference, so the tests call the
// module's functions straight through it.
const PrintModule::Functions &LoadedModule()
{
    return ProgramModule::Load<PrintModule::Functions>(StageDir, PrintModule::ModuleBaseName(),
                                                       PrintModule::EntryName, PrintModule::Version,
                                                       QStringLiteral("Modul pro tisk"));
}

// The request keeps the pointer inside its painting callback, so the counter must live until the
// module call has returned.
PrintRequest Request(int *painted)
{
    PrintRequest request;
    request.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    request.jobName = QStringLiteral("Kalvenor Writer");
    request.statusTitle = QStringLiteral("Stav tisku");
    request.statusText = QStringLiteral("Tisk strany 1");
    request.previewTitle = QStringLiteral("Náhled tisku");
    request.zoomFactor = 100;
    // The count rises before anything is drawn, once for each run of the callback. A zero
    // afterwards therefore means that painting was never begun.
    request.paintPages = [painted](QPainter &painter) {
        ++*painted;
        painter.drawText(QPointF(100, 100), QStringLiteral("Žluťoučký kůň"));
    };
    return request;
}

TEST(PrintModule, PreviewsThroughTheModule)
{
    const PrintModule::Functions &module = LoadedModule();
    int painted = 0;
    QString title;
    QString name;
    // The start value of -1 tells a preview without a page view from one that has zero pages.
    int pages = -1;
    // The answer must be registered before the module is called, because previewReport runs a
    // modal dialog and returns only when that dialog is closed.
    ModalAnswer::WithNext<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
        title = preview->windowTitle();
        name = preview->objectName();
        if (auto *view = preview->findChild<QPrintPreviewWidget *>()) {
            // This generates the pages at once, so the count read next belongs to a finished
            // preview.
            view->updatePreview();
            pages = view->pageCount();
        }
        preview->reject();
    });
    // Unwrap throws an error handed back by the module as a KalvenorError, which would fail the
    // test here.
    PrintModule::Unwrap(module.previewReport(Request(&painted)));
    ModalAnswer::ExpectAllAnswered();
    EXPECT_EQ(title, QStringLiteral("Náhled tisku"));
    EXPECT_EQ(name, QStringLiteral("PreviewDlg"));
    EXPECT_EQ(pages, 1);
    // A preview may paint its page more than once, so only the lower bound is fixed.
    EXPECT_GE(painted, 1) << "the program's painting runs inside the module's preview";
}

// With no printer to print on, the printer cannot start: the module says so as the program's
// own error.
TEST(PrintModule, CarriesThePrintersErrorBack)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer, which would print the page";
    const PrintModule::Functions &module = LoadedModule();
    int painted = 0;
    try {
        PrintModule::Unwrap(module.printReport(Request(&painted), false));
        FAIL() << "printing on no printer was reported as done";
    } catch (const KalvenorError &error) {
        // Only the opening words are compared, because the rest of the message may differ between
        // machines.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Tisk na tiskárnu")))
            << error.message().toStdString();
    }
    // The failure comes before the painting callback is reached.
    EXPECT_EQ(painted, 0);
}

// The program maps Qt's printing library only through the module.
TEST(PrintModule, TheProgramNeedsNoPrintingLibraryToStart)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("-d"), StageDir + QStringLiteral("/kalvenor-designer")});
    // Both a tool that cannot start and one still running after 30 seconds make waitForFinished
    // return false, and the test is then skipped instead of failed.
    if (!readelf.waitForFinished(30'000) || readelf.exitCode() != 0)
        GTEST_SKIP() << "readelf is not available";
    const QString needed = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    // This proves that readelf really listed the libraries. With empty output the next check would
    // pass without having tested anything.
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6PrintSupport")));
}

// A module that is missing, or a file that is no module, is refused with its path named.
TEST(PrintModule, TheLoaderRefusesWhatIsNotTheModule)
{
    QTemporaryDir folder;
    {
        // The text file bears the module's own name, so the loader finds it and has to reject its
        // content. The inner block closes the file, which flushes it, before the loader opens it.
        QFile notALibrary(folder.filePath(PrintModule::ModuleBaseName()));
        ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
        notALibrary.write("not a library\n");
    }
    const QString emptyFolder = folder.filePath(QStringLiteral("prázdná"));
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    struct Case
    {
        // The reason for the missing file is fixed text. For the text file it is left empty, so
        // only the common start is compared and the length check below makes sure that some reason
        // follows.
        QString folder;
        QString reasonStart;
    };
    for (const Case &c :
         {Case{emptyFolder, QStringLiteral("soubor neexistuje.")}, Case{folder.path(), QString()}}) {
        // The message quotes the path with the platform's separators, so the expected path is
        // converted in the same way.
        const QString path = QDir::toNativeSeparators(QDir(c.folder).filePath(PrintModule::ModuleBaseName()));
        try {
            ProgramModule::Load<PrintModule::Functions>(c.folder, PrintModule::ModuleBaseName(),
                                                        PrintModule::EntryName, PrintModule::Version,
                                                        QStringLiteral("Modul pro tisk"));
            FAIL() << "loaded " << path.toStdString();
        } catch (const KalvenorError &error) {
            const QString start = QStringLiteral("Modul pro tisk „%1“ nelze načíst: ").arg(path);
            EXPECT_TRUE(error.message().startsWith(start + c.reasonStart)) << error.message().toStdString();
            EXPECT_GT(error.message().size(), start.size()) << "a reason is given";
        }
    }
    // The mail module's table is not the print module's: its entry is not there.
    EXPECT_THROW(ProgramModule::Load<PrintModule::Functions>(StageDir, QStringLiteral("kalvenor-mail.so"),
                                                             PrintModule::EntryName, PrintModule::Version,
                                                             QStringLiteral("Modul pro tisk")),
                 KalvenorError);
}

} // namespace
