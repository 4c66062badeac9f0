#include "output/ReportPage.h"

#include "util/FileNames.h"
#include "util/KalvenorError.h"
#include "widgets/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>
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
    font.setPointSizeF(wanted.size);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    // No ligatures: the maker copies names and addresses out of the PDF, and a ligature glyph
    // ("fi", "ffi") reads back as one other character, or as nothing ("fb").
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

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

PreparedReport PrepareReport(const ReportDefinition &report, const ReportParameters &parameters,
                             const QString &reportFile)
{
    const QString shownFile = QDir::toNativeSeparators(reportFile);
    QHash<QString, QString> values;
    for (const auto &[name, value] : parameters)
        values.insert(name, value);

    PreparedReport prepared;
    prepared.name = report.name;
    prepared.pageLayout = report.pageLayout;
    for (const ReportItem &item : report.items) {
        PreparedItem ready{item, {}, {}};
        if (item.kind == ReportItem::Kind::Text) {
            QString unknown;
            ready.text = ExpandReportText(item.text, values, &unknown);
            if (!unknown.isEmpty())
                throw KalvenorError(QStringLiteral("Sestava „%1“ v souboru %2 používá neznámý parametr „%3“.")
                                        .arg(report.name, shownFile, unknown));
        } else if (item.kind == ReportItem::Kind::Image) {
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
        prepared.items.append(ready);
    }
    return prepared;
}

void PaintReportPage(QPainter &painter, const PreparedReport &report, bool lossless)
{
    const QPaintDevice *device = painter.device();
    const qreal xScale = device->logicalDpiX() / 25.4;
    const qreal yScale = device->logicalDpiY() / 25.4;
    auto box = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(x * xScale, y * yScale, w * xScale, h * yScale);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Without it Qt stores pictures in a PDF as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering, lossless);
    for (const PreparedItem &ready : report.items) {
        const ReportItem &item = ready.item;
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            painter.setFont(FontOf(item.font));
            painter.setPen(item.color);
            const qreal pageWidth = report.pageLayout.fullRect(QPageLayout::Millimeter).width();
            const qreal width = item.width > 0 ? item.width : pageWidth - item.x;
            painter.drawText(box(item.x, item.y, width, 1000),
                             int(item.align | Qt::AlignTop) | Qt::TextDontClip, ready.text);
            break;
        }
        case ReportItem::Kind::Image: {
            // Fitted into its box with its proportions kept, from the box's top left corner.
            QSizeF size =
                QSizeF(ready.image.size()).scaled(QSizeF(item.width, item.height), Qt::KeepAspectRatio);
            painter.drawImage(box(item.x, item.y, size.width(), size.height()), ready.image);
            break;
        }
        case ReportItem::Kind::Line:
        case ReportItem::Kind::Frame: {
            QPen pen(item.color);
            pen.setWidthF(item.pen * xScale);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (item.kind == ReportItem::Kind::Line)
                painter.drawLine(QPointF(item.x * xScale, item.y * yScale),
                                 QPointF(item.width * xScale, item.height * yScale));
            else
                painter.drawRect(box(item.x, item.y, item.width, item.height));
            break;
        }
        }
    }
    painter.restore();
}

QImage RenderReportPage(const PreparedReport &report, int dotsPerInch)
{
    const QSizeF mm = report.pageLayout.fullRect(QPageLayout::Millimeter).size();
    QImage page(qRound(mm.width() / 25.4 * dotsPerInch), qRound(mm.height() / 25.4 * dotsPerInch),
                QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    page.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    page.fill(Qt::white);
    QPainter painter(&page);
    PaintReportPage(painter, report);
    return page;
}
