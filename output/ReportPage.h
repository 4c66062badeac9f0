#pragma once

#include "output/ReportLayout.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

class QPainter;

// A report made ready to paint: every text with its parameters filled in and every picture
// loaded, so that painting cannot fail half-way through a page.
struct PreparedItem
{
    ReportItem item;
    QString text; // text items: the text as printed
    QImage image; // image items: the picture
};

struct PreparedReport
{
    QString name;
    QPageLayout pageLayout;
    QList<PreparedItem> items;
    QList<QList<PreparedItem>> followingPages; // after the first, in order
};

using ReportParameters = QList<QPair<QString, QString>>;

// Pictures that continue the picture of an image parameter, one a following page.
struct ReportContinuation
{
    QString source; // the image parameter continued
    QList<QImage> pictures;
};

// Fills in `report` from `parameters`. An unknown parameter, an image parameter that names no
// readable picture, or a report that is not there throw KalvenorError with a Czech text that
// names `reportFile`. Each picture of `continuation` gets a following page: the report's
// continuation items, where an image of the continued parameter shows that picture and the text
// parameters "Page" and "Pages" are the page's number and the count of pages.
PreparedReport PrepareReport(const ReportDefinition &report, const ReportParameters &parameters,
                             const QString &reportFile, const ReportContinuation &continuation = {});

// The number of pages of `report`.
inline int ReportPageCount(const PreparedReport &report)
{
    return 1 + int(report.followingPages.size());
}

// Paints every page on `painter`, whose device's origin is the page's top left corner; sizes
// follow the device's resolution. A device of pages (printer, PDF) gets a new page for each page
// after the first; any other device gets the first page only. Pictures go to PDF devices
// losslessly unless `lossless` is false.
void PaintReportPage(QPainter &painter, const PreparedReport &report, bool lossless = true);

// Page `page` (from 0) painted on a white picture of `dotsPerInch`.
QImage RenderReportPage(const PreparedReport &report, int dotsPerInch, int page = 0);
