/*
 * Decides where a prepared report goes and sends it there. Execute starts from the public
 * settings, lets the setup dialog override them when ssAllowSetup is set, stores an accepted
 * choice back and then branches to one output. Preview and printing share one PrintRequest that
 * paints the report through a callback, while a file is made by a TRvRenderPDF. Without
 * ssAllowSetup the settings are used as they stand.
 */
#include "output/TRvSystem.h"

#include "output/ReportPage.h"
#include "output/ReportPrinting.h"
#include "output/TOutputSetupDlg.h"
#include "output/TRvRenderPDF.h"
#include "util/KalvenorError.h"
#include "widgets/StatusWindow.h"

#include <QComboBox>

#include <memory>

TRvSystem::TRvSystem(QObject *parent)
    : QObject(parent)
{}

TRvSystem::~TRvSystem() = default;

QString TRvSystem::StatusText(const QString &format, int page)
{
    QString text = format;
    // Replaces each "%p", so "Page %p" with page 1 gives "Page 1"; a format without it comes back
    // unchanged.
    return text.replace(QStringLiteral("%p"), QString::number(page));
}

QWidget *TRvSystem::window() const
{
    // Null both without a parent and with a parent that is not a widget.
    return qobject_cast<QWidget *>(parent());
}

bool TRvSystem::Execute(const PreparedReport &report)
{
    // Working copies, so cancelling the dialog leaves the settings untouched.
    TReportDest destination = DefaultDest;
    QString fileName = OutputFileName;
    // Native output leaves no renderer, so toFile refuses unless the user picks a format in the
    // dialog.
    TRvRenderPDF *renderer = DoNativeOutput ? nullptr : RenderObject;

    if (SystemSetups.testFlag(ssAllowSetup)) {
        // Taken once, because the two lists built from it share its order and the index the dialog
        // returns is looked up in it again.
        const QList<TRvRenderPDF *> renderers = TRvRenderPDF::Registered();
        QStringList formats;
        QStringList extensions;
        for (const TRvRenderPDF *candidate : renderers) {
            formats.append(candidate->DisplayName);
            extensions.append(candidate->FileExtension);
        }
        TOutputSetupDlg dialog(TitleSetup, formats, extensions, window());
        dialog.SetDestination(destination == rdPrinter ? TOutputSetupDlg::Printer
                              : destination == rdFile  ? TOutputSetupDlg::File
                                                       : TOutputSetupDlg::Preview);
        dialog.SetFileName(fileName);
        // A RenderObject that is null or not registered gives -1, and the box stays on its first
        // format.
        const int current = renderers.indexOf(RenderObject);
        if (current >= 0)
            dialog.CbFormat->setCurrentIndex(current);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        switch (dialog.GetDestination()) {
        case TOutputSetupDlg::Printer:
            destination = rdPrinter;
            break;
        case TOutputSetupDlg::Preview:
            destination = rdPreview;
            break;
        case TOutputSetupDlg::File:
            destination = rdFile;
            // value returns null for an index out of range instead of failing.
            renderer = renderers.value(dialog.Format());
            // The extension is added before the name is stored, so "report" becomes "report.pdf"
            // in OutputFileName too.
            fileName = renderer ? renderer->WithExtension(dialog.FileName()) : dialog.FileName();
            break;
        }
        // The dialog offers the user's last choice the next time.
        DefaultDest = destination;
        // Choosing the preview or printer keeps the file name and renderer of the last file
        // output.
        if (destination == rdFile) {
            OutputFileName = fileName;
            if (renderer)
                RenderObject = renderer;
        }
    }

    switch (destination) {
    case rdPreview:
        preview(report);
        break;
    case rdPrinter:
        // The same flag decides whether the printer is asked for, so a run without the setup
        // dialog passes false.
        print(report, SystemSetups.testFlag(ssAllowSetup));
        break;
    case rdFile:
        toFile(report, renderer, fileName, SystemSetups.testFlag(ssAllowSetup));
        break;
    }
    return true;
}

PrintRequest TRvSystem::printRequest(const PreparedReport &report) const
{
    PrintRequest request;
    request.pageLayout = report.pageLayout;
    request.jobName = SystemPrinter.Title;
    request.copies = SystemPrinter.Copies;
    request.statusTitle = TitleStatus;
    request.statusText = StatusText(SystemPrinter.StatusFormat, 1);
    request.previewTitle = TitlePreview;
    request.zoomFactor = SystemPreview.ZoomFactor;
    request.window = window();
    // The report is captured by reference, not copied, so the request must not be used after the
    // caller's report is gone.
    request.paintPages = [&report](QPainter &painter) { PaintReportPage(painter, report); };
    return request;
}

void TRvSystem::print(const PreparedReport &report, bool askPrinter)
{
    PrintReport(printRequest(report), askPrinter);
}

void TRvSystem::preview(const PreparedReport &report)
{
    PreviewReport(printRequest(report));
}

void TRvSystem::toFile(const PreparedReport &report, TRvRenderPDF *renderer, const QString &fileName,
                       bool showStatus)
{
    // Both checks come before the status window is created, so a refused run does not flash it up.
    if (!renderer)
        throw KalvenorError(QStringLiteral("Pro výstup do souboru není zvolen žádný formát."));
    if (fileName.isEmpty())
        throw KalvenorError(QStringLiteral("Pro výstup do souboru není zadán název souboru."));
    // An unattended run (no setup dialog) opens no window at all.
    std::unique_ptr<StatusWindow> status;
    // The pointer lives outside this block, so the window stays until Render is finished and goes
    // away even when Render throws.
    if (showStatus) {
        status = std::make_unique<StatusWindow>(TitleStatus, window());
        status->showText(StatusText(SystemFiler.StatusFormat, 1));
    }
    renderer->Render(report, fileName);
}
