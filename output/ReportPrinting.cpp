/*
 * Prints a report's pages, or shows them in Qt's preview dialog, which can print them too. Both
 * ways set up a QPrinter from the request and leave the drawing to its paintPages callback, with a
 * status window shown while printing. Painters are opened with begin() so that a refusal is
 * noticed before a page is drawn.
 */
#include "output/ReportPrinting.h"

#include "util/KalvenorError.h"
#include "widgets/Screens.h"
#include "widgets/StatusWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <memory>

namespace {

void SetUpPrinter(QPrinter &printer, const PrintRequest &request)
{
    printer.setPageLayout(request.pageLayout);
    // With the full sheet as the painting area the origin is the paper's corner, not the margin's,
    // as PaintReportPage expects.
    printer.setFullPage(true);
    printer.setDocName(request.jobName);
    printer.setCopyCount(qMax(1, request.copies));
}

void PrintOn(QPrinter &printer, const PrintRequest &request)
{
    // A local object, so it is destroyed on return and on a throw alike.
    StatusWindow status(request.statusTitle, request.window);
    status.showText(request.statusText);
    QPainter painter;
    if (!painter.begin(&printer))
        throw KalvenorError(QStringLiteral("Tisk na tiskárnu %1 nelze zahájit.").arg(printer.printerName()));
    request.paintPages(painter);
    // A fault can also show up only when the job is completed, so end() is checked as well as
    // begin().
    if (!painter.end())
        throw KalvenorError(QStringLiteral("Tisk na tiskárnu %1 se nezdařil.").arg(printer.printerName()));
}

} // namespace

void PrintReport(const PrintRequest &request, bool askPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, request);
    if (askPrinter) {
        // The dialog works on this same printer: it starts from the request's values and leaves
        // the user's choices for PrintOn.
        QPrintDialog dialog(&printer, request.window);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        CentreOnScreen(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintOn(printer, request);
}

void PreviewReport(const PrintRequest &request)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, request);
    QPrintPreviewDialog dialog(&printer, request.window);
    dialog.setObjectName(QStringLiteral("PreviewDlg"));
    dialog.setWindowTitle(request.previewTitle);
    // Runs for a redraw of the preview as well as for the print itself. `request` is captured by
    // reference, which holds because the dialog and this connection end before the function
    // returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&request](QPrinter *target) {
        QPainter painter;
        if (!painter.begin(target))
            return;
        // The preview paints through its own engine; anything else is the print the user asked for.
        const bool printing = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Picture;
        // Declared outside the if so that the window lasts through the painting.
        std::unique_ptr<StatusWindow> status;
        if (printing) {
            status = std::make_unique<StatusWindow>(request.statusTitle, request.window);
            status->showText(request.statusText);
        }
        request.paintPages(painter);
        painter.end();
    });
    // At the request's zoom, and the dialog's "fit" buttons left as the dialog leaves them after
    // a zoom: the group not exclusive, neither button down.
    auto atZoom = [&request, &dialog] {
        if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            // Per cent to factor: 75 becomes 0.75.
            view->setZoomFactor(request.zoomFactor / 100.0);
        }
        for (const char *name : {"fitPageAction", "fitWidthAction"}) {
            if (auto *fit = dialog.findChild<QAction *>(QLatin1String(name))) {
                if (QActionGroup *group = fit->actionGroup())
                    group->setExclusive(false);
                fit->setChecked(false);
            }
        }
    };
    atZoom();
    dialog.resize(900, 760);
    CentreOnScreen(&dialog);
    dialog.exec();
}
