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
};

using ReportParameters = QList<QPair<QString, QString>>;

// Fills in `report` from `parameters`. An unknown parameter, an image parameter that names no
// readable picture, or a report that is not there throw KalvenorError with a Czech text that
// names `reportFile`.
PreparedReport PrepareReport(const ReportDefinition &report, const ReportParameters &parameters,
                             const QString &reportFile);

// Paints the page on `painter`, whose device's origin is the page's top left corner; sizes
// follow the device's resolution. Pictures go to PDF devices losslessly unless `lossless` is false.
void PaintReportPage(QPainter &painter, const PreparedReport &report, bool lossless = true);

// The page painted on a white picture of `dotsPerInch`.
QImage RenderReportPage(const PreparedReport &report, int dotsPerInch);
