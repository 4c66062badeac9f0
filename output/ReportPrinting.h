#pragma once

// The report on a printer or in the print preview: the only part of the output that needs Qt's
// printing library. The program loads it as the module kalvenor-print when it first prints or
// previews (output/PrintModule.h); the tests and the Windows build link it in.

#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

struct PrintRequest
{
    QPageLayout pageLayout;
    QString jobName; // the print job's name
    int copies = 1;
    QString statusTitle; // the status window while pages go to a printer
    QString statusText;
    QString previewTitle;
    int zoomFactor = 100;      // the preview's, in per cent
    QWidget *window = nullptr; // the window the dialogs belong to
    // Paints every page on a painter whose device is the printer or the preview's.
    std::function<void(QPainter &)> paintPages;
};

// The print preview, modal; it prints from its own button. Throws KalvenorError when the
// printer cannot take the pages.
void PreviewReport(const PrintRequest &request);

// The pages on a printer, after the printer dialog when `askPrinter`; a cancelled dialog
// prints nothing. Throws KalvenorError when the printer cannot take the pages.
void PrintReport(const PrintRequest &request, bool askPrinter);
