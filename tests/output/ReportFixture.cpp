/*
 * Starts the main window on a freshly filled program folder, runs its report command and captures
 * what it shows. The window is created only once the folder is complete, and it is destroyed
 * before the last check for open dialogs. The report helpers share one order: register the
 * expected answer, run MakeReport as a command, then check that no answer is left over. The tool
 * helpers stand apart and ask outside programs about the files that were written.
 */
#include "ReportFixture.h"
#include "support/DesignInWindow.h"

#include "support/HostPath.h"
#include "support/PeerProcess.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QFile>

ToolResult RunTool(const QString &program, const QStringList &arguments)
{
    const PeerResult run = RunPeer(program, HostArguments(arguments), 60000);
    ToolResult result;
    // A run that does not finish keeps the exit code -1 and empty output, so a caller that
    // compares the code with 0 fails.
    if (!run.finished)
        return result;
    result.exitCode = run.exitCode;
    result.output = run.output;
    result.errors = run.errors;
    return result;
}

QString IdentifyPixel(const QString &file, int x, int y)
{
    // Each arg call replaces all three occurrences of its marker: x = 3 and y = 7 give p{3,7} for
    // red, green and blue. A channel is a fraction, scaled here to 0 to 255.
    const ToolResult result = RunTool(
        QStringLiteral("convert"),
        {file, QStringLiteral("-format"),
         QStringLiteral("%[fx:int(255*p{%1,%2}.r)],%[fx:int(255*p{%1,%2}.g)],%[fx:int(255*p{%1,%2}.b)]")
             .arg(x)
             .arg(y),
         QStringLiteral("info:")});
    return QString::fromUtf8(result.output).trimmed();
}

void ReportFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    folder.writePantone(20);
    folder.writeStrip(QStringLiteral("JEMNE"), 10, 10, qRgb(10, 10, 10));
    // QFile::copy does not overwrite, so a report file already in the folder has to go first.
    QFile::remove(programFile(QStringLiteral("kalvenor.rav")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KALVENOR_REPORT_FILE), programFile(QStringLiteral("kalvenor.rav"))));
    // A test class may skip or fail in this hook. SetUp then stops with no window made, which
    // TearDown allows for.
    beforeStart();
    if (IsSkipped() || HasFatalFailure())
        return;
    window = std::make_unique<TMain>(folder.executablePath());
    window->show();
    QApplication::processEvents();
    ::Setup.Customer = TCustomer{QStringLiteral("Žluťoučký kůň"),
                                 QStringLiteral("Úzká 5"),
                                 QStringLiteral("Plzeň"),
                                 QStringLiteral("301 00"),
                                 QStringLiteral("+420 777 123 456"),
                                 QStringLiteral("kun@example.cz")};
}

void ReportFixture::TearDown()
{
    if (window && window->isVisible()) {
        // Unsaved work is given up, as the user would after the question.
        if (window->NeedToSave())
            ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
        // Closing may ask about unsaved work, so the answer has to be registered by now.
        window->close();
    }
    ModalAnswer::ExpectAllAnswered();
    // The window goes first, so that a dialog it still held would not count as open below.
    window.reset();
    EXPECT_TRUE(ModalAnswer::NoModalOpen());
}

QString ReportFixture::saveDesign(const QString &fileName, const QString &folderName, QRgb left, QRgb right)
{
    QDir(folder.path()).mkpath(folderName);
    const QString design = folder.filePath(folderName + QLatin1Char('/') + fileName);
    EXPECT_TRUE(DesignFile::Write(design, window->document().record()));
    QImage picture(400, 400, QImage::Format_RGB888);
    picture.fill(left);
    // Columns 0 to 199 keep the left colour and columns 200 to 399 get the right one.
    for (int y = 0; y < 400; ++y)
        for (int x = 200; x < 400; ++x)
            picture.setPixel(x, y, right);
    // Only the last extension is replaced: vzorek.KVA gets its picture in vzorek.BMP beside it.
    const QString pictureName = design.left(design.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".BMP");
    picture.save(pictureName, "BMP");
    // Opened again, as the user opens a saved design: unchanged and the current file.
    EXPECT_EQ(window->KvrLoad(design), design);
    ::Setup.LastFile = design;
    return design;
}

int ReportFixture::addRow(const QString &name, const QStringList &subItems, int state)
{
    return DesignInWindow::AddFill(*window, name, subItems, state);
}

ModalAnswer::SeenBox ReportFixture::runReport(int mode)
{
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, &seen);
    Messages::RunCommand([&] { window->MakeReport(mode); });
    ModalAnswer::ExpectAllAnswered();
    return seen;
}

bool ReportFixture::runReportQuietly(int mode)
{
    // The flag turns true if a window appears, and the result is its opposite.
    bool came = false;
    ModalAnswer::ExpectNoWindow(&came);
    Messages::RunCommand([&] { window->MakeReport(mode); });
    ModalAnswer::ExpectAllAnswered();
    return !came;
}

QString ReportFixture::runReportError(int mode)
{
    // An empty text means that no box came.
    const ModalAnswer::SeenBox seen = runReport(mode);
    if (!seen.seen)
        return {};
    EXPECT_EQ(seen.caption, QStringLiteral("Kalvenor Designer"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    return seen.text;
}
