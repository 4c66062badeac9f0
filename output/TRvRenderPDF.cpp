#include "output/TRvRenderPDF.h"

#include "output/ReportPage.h"
#include "util/KalvenorError.h"
#include "util/SafeWrite.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

// qpdf 11's smart-pointer transition: the plain std::shared_ptr interface.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace {

QList<TRvRenderPDF *> &registry()
{
    static QList<TRvRenderPDF *> renderers;
    return renderers;
}

constexpr int PdfResolution = 600;

// Qt writes the title and creator only; the document information is set here exactly.
QByteArray withDocumentInfo(const QByteArray &pdf, const TRvRenderPDF::TDocInfo &info)
{
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("report", pdf.constData(), size_t(pdf.size()));

    QPDFObjectHandle trailer = document.getTrailer();
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    auto set = [&dictionary](const char *key, const QString &value) {
        dictionary.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
    };
    set("/Title", info.Title);
    set("/Author", info.Author);
    set("/Creator", info.Creator);
    set("/Producer", info.Producer);
    QPDFObjectHandle old = trailer.getKey("/Info");
    if (old.isDictionary() && old.hasKey("/CreationDate"))
        dictionary.replaceKey("/CreationDate", old.getKey("/CreationDate"));
    trailer.replaceKey("/Info", document.makeIndirectObject(dictionary));
    // Qt's XMP packet repeats its own producer; the information dictionary is the one record.
    QPDFObjectHandle root = document.getRoot();
    if (root.hasKey("/Metadata"))
        root.removeKey("/Metadata");

    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace

TRvRenderPDF::TRvRenderPDF(QObject *parent)
    : QObject(parent)
{
    registry().append(this);
}

TRvRenderPDF::~TRvRenderPDF()
{
    registry().removeAll(this);
}

QList<TRvRenderPDF *> TRvRenderPDF::Registered()
{
    return registry();
}

QString TRvRenderPDF::WithExtension(const QString &fileName) const
{
    QString extension = FileExtension;
    if (extension.startsWith(QLatin1Char('*')))
        extension.remove(0, 1);
    if (extension.isEmpty() || fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + extension;
}

QByteArray TRvRenderPDF::RenderToBytes(const PreparedReport &report) const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setPageLayout(report.pageLayout);
        writer.setTitle(DocInfo.Title);
        writer.setCreator(DocInfo.Creator);
        QPainter painter;
        if (!painter.begin(&writer))
            throw KalvenorError(QStringLiteral("PDF dokument nelze začít vytvářet."));
        // Quality 100 means the pictures exactly as they are.
        PaintReportPage(painter, report, ImageQuality >= 100);
        painter.end();
    }
    try {
        return withDocumentInfo(bytes, DocInfo);
    } catch (const std::exception &error) {
        throw KalvenorError(
            QStringLiteral("PDF dokument nelze dokončit: %1").arg(QString::fromLocal8Bit(error.what())));
    }
}

void TRvRenderPDF::Render(const PreparedReport &report, const QString &fileName) const
{
    const QByteArray pdf = RenderToBytes(report);
    QString reason;
    if (!SafeWrite::WriteBytes(fileName, pdf, &reason))
        throw KalvenorError(reason);
}
