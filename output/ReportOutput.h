#pragma once

// The work behind the report components (TRvProject, TRvSystem, TRvRenderPDF) and the inquiry
// command: the report file read, a report filled in, run to its destination or written as a
// PDF, the fill table pictures, and the inquiry's dialog and progress. The program loads it as
// the module kalvenor-report when it first prints, makes a PDF or sends an inquiry
// (output/ReportModule.h), so that no start of the program maps it; the tests and the Windows
// build link it in.
//
// A module has its own copy of the code it shares with the program (core, widgets), and that
// copy knows nothing of what the program has set up: what the work needs of the program's
// state comes with each call, taken where the program calls (the default arguments below).

#include "core/Fill.h"
#include "core/Pantone.h"
#include "output/ReportLayout.h"
#include "output/ReportPage.h"
#include "output/SendMail.h"
#include "widgets/Fonts.h"

#include <QByteArray>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

enum TReportDest
{
    rdPrinter,
    rdPreview,
    rdFile
};

namespace ReportOutput {

// The document information of a PDF.
struct PdfDocumentInfo
{
    QString Title;
    QString Author;
    QString Creator;
    QString Producer;
};

// One PDF renderer of the report system.
struct PdfSettings
{
    QString displayName;
    QString fileExtension; // "*.pdf"
    int imageQuality = 90; // 100: the pictures exactly as they are
    PdfDocumentInfo info;
};

// `fileName` with `extension` ("*.pdf") when it has none.
inline QString WithExtension(const QString &fileName, QString extension)
{
    if (extension.startsWith(QLatin1Char('*')))
        extension.remove(0, 1);
    if (extension.isEmpty() || fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + extension;
}

// Where and how a report runs: the report system's settings.
struct RunRequest
{
    QWidget *window = nullptr; // the window the dialogs belong to
    bool askSetup = true;      // the output setup dialog comes first
    TReportDest destination = rdPreview;
    QString fileName;
    QList<PdfSettings> formats; // every renderer, oldest first: the output setup offers them
    int offeredFormat = -1;     // the format the output setup shows first
    int fileFormat = -1;        // the renderer of a file when the output setup is not asked (-1: none)
    QString titleSetup;
    QString titleStatus;
    QString titlePreview;
    QString fileStatusText;  // the status while a file is written
    QString printStatusText; // the status while pages go to the printer
    QString jobName;         // the print job's name
    int copies = 1;
    int zoomFactor = 100; // the preview's, in per cent
};

// What the user accepted in the output setup dialog.
struct RunChoice
{
    bool made = false;
    TReportDest destination = rdPreview;
    QString fileName;
    int format = -1; // for a file: the renderer chosen, or -1
};

struct FillTablePictures
{
    QImage first;               // list.bmp
    QList<QImage> continuation; // the rows that do not fit whole, one picture a following page
};

// The inquiry: shown in its dialog (where it goes, what is attached, the customer's note), and
// once the customer sends it, sent behind the progress window.
struct Inquiry
{
    QWidget *window = nullptr;
    QStringList sender;    // display name, address
    QStringList recipient; // display name, address
    QString subject;
    QString body;
    QStringList attachments;
    QString host;
    QString userName;
    QString password;
    SmtpOptions options; // the note is the dialog's
};

// ReadReportFile, its failure thrown as KalvenorError.
ReportFileContents ReadFile(const QString &fileName);

// PrepareReport.
PreparedReport Prepare(const ReportDefinition &report, const ReportParameters &parameters,
                       const QString &reportFile, const ReportContinuation &continuation);

// Runs `report` to the destination of `request`, after the output setup dialog when it is
// asked. False when the user cancelled it; an output that fails throws KalvenorError. What the
// user accepted there is in `choice` before the output starts, so even when it fails.
bool Run(const RunRequest &request, const PreparedReport &report, RunChoice *choice);

// The PDF of `report`. Throws KalvenorError on failure.
QByteArray RenderPdf(const PreparedReport &report, const PdfSettings &settings);

// The fill table of `rows` at the screen's pixels per inch, in the program's PANTONE list.
FillTablePictures DrawFillTables(const QList<Fill> &rows, const TPantoneList *pantone = PantoneList.get());

// The inquiry's dialog, then the inquiry sent. True once the server accepted it; false when the
// customer did not send it or ended the attempt. SendMail's errors are raised as they came.
// `bold` is the program's bold face (Fonts::Bold), which knows the fonts the program registered.
bool SendInquiry(const Inquiry &inquiry, QFont (*bold)(QFont) = &Fonts::Bold);

} // namespace ReportOutput
