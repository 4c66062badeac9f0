/*
 * Turns a report definition and its parameters into finished pages in two stages. PrepareReport
 * does the part that can fail on the input: it expands the texts, loads the picture files and
 * throws on a fault. PaintReportPage and RenderReportPage then draw what was prepared, the first
 * on the caller's painter, the second on a new image. Both go through paintItems, which turns the
 * layout's millimetres into device units, so paper and picture share one geometry.
 */
#include "output/ReportPage.h"

#include "util/FileNames.h"
#include "util/KalvenorError.h"
#include "widgets/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

QFont FontOf(const ReportFont &wanted)
{
    QFont font;
    // The layouts were drawn for Calibri and Tahoma; their stand-ins keep the metrics.
    if (wanted.family.compare(QLatin1String("Calibri"), Qt::CaseInsensitive) == 0)
        font = Fonts::Calibri(12);
    else if (wanted.family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        font = Fonts::Tahoma(8);
    else
        font = QFont(wanted.family);
    // The sizes 12 and 8 above do not survive: the layout's own size replaces them, fractions such
    // as 9.5 included.
    font.setPointSizeF(wanted.size);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    // No ligatures: the maker copies names and addresses out of the PDF, and a ligature glyph
    // ("fi", "ffi") reads back as one other character, or as nothing ("fb").
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// Returns the picture, or a null image with `reason` set to a phrase that ends the caller's error
// message. On success `reason` stays as it was.
QImage loadPicture(const QString &path, QString &reason)
{
    const QString found = FindPathCaseInsensitive(path);
    if (path.isEmpty()) {
        reason = QStringLiteral("cesta je prázdná");
        return {};
    }
    if (found.isEmpty() || !QFileInfo(found).isFile()) {
        reason = QStringLiteral("soubor neexistuje");
        return {};
    }
    QImageReader reader(found);
    QImage image = reader.read();
    if (image.isNull())
        reason = reader.errorString();
    return image;
}

} // namespace

namespace {

// Gives one prepared item for each input item, in the same order, or throws at the first fault.
// Lines and frames pass through with text and image empty.
QList<PreparedItem> prepareItems(const ReportDefinition &report, const QList<ReportItem> &items,
                                 const QHash<QString, QString> &values, const QString &shownFile,
                                 const QString &continued = QString(),
                                 const QImage &continuedPicture = QImage())
{
    QList<PreparedItem> prepared;
    for (const ReportItem &item : items) {
        PreparedItem ready{item, {}, {}};
        if (item.kind == ReportItem::Kind::Text) {
            QString unknown;
            ready.text = ExpandReportText(item.text, values, &unknown);
            if (!unknown.isEmpty())
                throw KalvenorError(QStringLiteral("Sestava „%1“ v souboru %2 používá neznámý parametr „%3“.")
                                        .arg(report.name, shownFile, unknown));
        } else if (item.kind == ReportItem::Kind::Image) {
            // The continued picture comes from the caller, so its parameter is neither looked up
            // nor loaded, and a null picture is accepted here. PrepareReport relies on that when
            // it checks the following pages without having a picture.
            if (!continued.isEmpty() && item.source == continued) {
                ready.image = continuedPicture;
                prepared.append(ready);
                continue;
            }
            const auto found = values.constFind(item.source);
            if (found == values.constEnd())
                throw KalvenorError(QStringLiteral("Sestava „%1“ v souboru %2 používá neznámý parametr „%3“.")
                                        .arg(report.name, shownFile, item.source));
            QString reason;
            ready.image = loadPicture(*found, reason);
            if (ready.image.isNull())
                throw KalvenorError(
                    QStringLiteral("Sestava „%1“ v souboru %2: obrázek %3 (parametr „%4“) nelze načíst: %5.")
                        .arg(report.name, shownFile, QDir::toNativeSeparators(*found), item.source, reason));
        }
        prepared.append(ready);
    }
    return prepared;
}

} // namespace

PreparedReport PrepareReport(const ReportDefinition &report, const ReportParameters &parameters,
                             const QString &reportFile, const ReportContinuation &continuation)
{
    const QString shownFile = QDir::toNativeSeparators(reportFile);
    QHash<QString, QString> values;
    for (const auto &[name, value] : parameters)
        values.insert(name, value);
    const int pages = 1 + int(continuation.pictures.size());
    // Set after the caller's parameters, so these two win over parameters of the same name. Three
    // continuing pictures make "Pages" 4.
    values.insert(QStringLiteral("Page"), QStringLiteral("1"));
    values.insert(QStringLiteral("Pages"), QString::number(pages));

    PreparedReport prepared;
    prepared.name = report.name;
    prepared.pageLayout = report.pageLayout;
    prepared.items = prepareItems(report, report.items, values, shownFile);

    // Without items of its own, a following page shows the continued picture where the first
    // page has it.
    QList<ReportItem> following = report.continuationItems;
    if (following.isEmpty()) {
        // Only images of the continued parameter are taken over; the first page's texts, lines and
        // frames are not repeated.
        for (const ReportItem &item : report.items) {
            if (item.kind == ReportItem::Kind::Image && item.source == continuation.source)
                following.append(item);
        }
    }
    // A fault in the following pages' items shows whether or not this run needs them.
    if (continuation.pictures.isEmpty())
        prepareItems(report, following, values, shownFile, continuation.source, QImage());
    for (int i = 0; i < continuation.pictures.size(); ++i) {
        // The first continuing picture, i = 0, belongs to page 2. The number must change before
        // prepareItems runs, because the texts are fixed there.
        values.insert(QStringLiteral("Page"), QString::number(i + 2));
        prepared.followingPages.append(prepareItems(report, following, values, shownFile, continuation.source,
                                                    continuation.pictures.at(i)));
    }
    return prepared;
}

namespace {

void paintItems(QPainter &painter, const PreparedReport &report, const QList<PreparedItem> &items)
{
    const QPaintDevice *device = painter.device();
    // Device units per millimetre, an inch being 25.4 mm: at 254 dpi a millimetre is 10 units. The
    // axes are scaled apart because a device's two resolutions may differ.
    const qreal xScale = device->logicalDpiX() / 25.4;
    const qreal yScale = device->logicalDpiY() / 25.4;
    auto box = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(x * xScale, y * yScale, w * xScale, h * yScale);
    };
    for (const PreparedItem &ready : items) {
        const ReportItem &item = ready.item;
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            painter.setFont(FontOf(item.font));
            painter.setPen(item.color);
            const qreal pageWidth = report.pageLayout.fullRect(QPageLayout::Millimeter).width();
            // A width of 0 or less means up to the page's right edge: x = 20 on a page 210 mm wide
            // gives 190.
            const qreal width = item.width > 0 ? item.width : pageWidth - item.x;
            painter.drawText(box(item.x, item.y, width, 1000),
                             int(item.align | Qt::AlignTop) | Qt::TextDontClip, ready.text);
            break;
        }
        case ReportItem::Kind::Image: {
            // Fitted into its box with its proportions kept, from the box's top left corner.
            QSizeF size =
                QSizeF(ready.image.size()).scaled(QSizeF(item.width, item.height), Qt::KeepAspectRatio);
            // The pixel counts only supply the proportions: 800 by 400 pixels in a box of 100 by
            // 100 mm come out 100 by 50 mm.
            painter.drawImage(box(item.x, item.y, size.width(), size.height()), ready.image);
            break;
        }
        case ReportItem::Kind::Line:
        case ReportItem::Kind::Frame: {
            QPen pen(item.color);
            // A width of 0 gives Qt's cosmetic pen, one device pixel at whatever resolution.
            pen.setWidthF(item.pen * xScale);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A line's width and height hold its end point, not its extent: x = 10 and width = 60
            // run from 10 to 60 mm, which is 50 mm long. A frame's are real sizes.
            if (item.kind == ReportItem::Kind::Line)
                painter.drawLine(QPointF(item.x * xScale, item.y * yScale),
                                 QPointF(item.width * xScale, item.height * yScale));
            else
                painter.drawRect(box(item.x, item.y, item.width, item.height));
            break;
        }
        }
    }
}

} // namespace

void PaintReportPage(QPainter &painter, const PreparedReport &report, bool lossless)
{
    // Hints, font, pen and brush change below; restore() gives the caller's painter its own back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Without it Qt stores pictures in a PDF as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering, lossless);
    paintItems(painter, report, report.items);
    // Null when the device has no pages, such as an image; the loop then ends before drawing.
    // Otherwise newPage() comes before a page's items, so no blank page follows the last.
    auto *pages = dynamic_cast<QPagedPaintDevice *>(painter.device());
    for (const QList<PreparedItem> &page : report.followingPages) {
        if (!pages || !pages->newPage())
            break;
        paintItems(painter, report, page);
    }
    painter.restore();
}

// A negative index gives the first page, and one past the last a blank white page. At 96 dpi an A4
// page is 794 by 1123 pixels.
QImage RenderReportPage(const PreparedReport &report, int dotsPerInch, int pageIndex)
{
    const QSizeF mm = report.pageLayout.fullRect(QPageLayout::Millimeter).size();
    QImage page(qRound(mm.width() / 25.4 * dotsPerInch), qRound(mm.height() / 25.4 * dotsPerInch),
                QImage::Format_RGB32);
    // paintItems scales by the image's logical resolution, which Qt derives from these values;
    // without them the items would not match the page size computed above.
    page.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    page.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (pageIndex <= 0)
        paintItems(painter, report, report.items);
    else if (pageIndex <= report.followingPages.size())
        paintItems(painter, report, report.followingPages.at(pageIndex - 1));
    return page;
}
