/*
 * Paints a prepared report as a PDF in memory, completes its document information and then writes
 * the finished bytes to disk. QPdfWriter produces the whole document first; WithDocumentInfo then
 * appends to it, relying on the trailer Qt left at the end. The XMP packet and the appended
 * dictionary are built from the same DocInfo and the same creation time, so they agree. Renderers
 * also enter themselves in a shared list while they live, from which TRvSystem fills its setup
 * dialog.
 */
#include "output/TRvRenderPDF.h"

#include "output/ReportPage.h"
#include "util/KalvenorError.h"
#include "util/SafeWrite.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QDateTime>
#include <QRegularExpression>

#include <cstdlib>

namespace {

// A static inside a function is created at first use, so a renderer built during static
// initialisation still finds the list ready. The list does not own its renderers and has no lock.
QList<TRvRenderPDF *> &registry()
{
    static QList<TRvRenderPDF *> renderers;
    return renderers;
}

// Dots per inch, which is also the painter's unit: a page 210 mm wide is 210 / 25.4 * 600, about
// 4960 units.
constexpr int PdfResolution = 600;

// A PDF text string: UTF-16 with its byte-order mark, in hexadecimal, so that no character of
// the text needs escaping.
QByteArray PdfText(const QString &text)
{
    // The length is given so that exactly the two mark bytes are taken. "Á" (U+00C1) becomes
    // <FEFF00C1>, and an empty text becomes <FEFF>. Characters beyond U+FFFF are already surrogate
    // pairs in a QString, which is what UTF-16 needs.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// The document information as an XMP packet, which Qt writes in its own pass: readers that
// prefer XMP to the information dictionary show the same texts.
QByteArray XmpPacket(const TRvRenderPDF::TDocInfo &info, const QDateTime &created)
{
    // Without escaping, a title containing & or < would make the packet malformed XML.
    auto xml = [](const QString &text) { return text.toHtmlEscaped().toUtf8(); };
    // The creation time is converted to a fixed offset because Qt's ISO format prints no offset
    // for a local time; converted, it ends in one such as +02:00.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
           + xml(info.Title)
           + "</rdf:li></rdf:Alt></dc:title>\n"
             "<dc:creator><rdf:Seq><rdf:li>"
           + xml(info.Author)
           + "</rdf:li></rdf:Seq></dc:creator>\n"
             "<xmp:CreatorTool>"
           + xml(info.Creator) + "</xmp:CreatorTool>\n<pdf:Producer>" + xml(info.Producer)
           + "</pdf:Producer>\n<xmp:CreateDate>"
           + created.toOffsetFromUtc(created.offsetFromUtc()).toString(Qt::ISODate).toLatin1()
           + "</xmp:CreateDate>\n"
             "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

QByteArray PdfDate(const QDateTime &time)
{
    // The sign is written separately, so hours and minutes are taken from the absolute value. An
    // offset of -12600 seconds gives 210 minutes, so 3 hours and 30 minutes, written -03'30'.
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return "(D:" + time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+')
           + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\''
           + QByteArray::number(minutes % 60).rightJustified(2, '0') + "')";
}

// Qt writes the title, the creator and its own name as producer, and has no author. The exact
// information goes into an update appended to the file Qt wrote (the PDF's own way of changing
// a document without rewriting it): a new information dictionary, a cross-reference section
// for it and a trailer that points to both. Only Qt's trailer is read.
QByteArray WithDocumentInfo(QByteArray pdf, const TRvRenderPDF::TDocInfo &info, const QDateTime &created)
{
    // Throws each time, so the code after a call to it runs only when the check before it passed.
    auto fail = [] {
        throw KalvenorError(QStringLiteral("PDF dokument nelze dokončit: jeho závěr nelze přečíst."));
    };
    // Searched from the end, because the page data further up may happen to contain the same
    // words.
    const qsizetype startXref = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = startXref < 0 ? -1 : pdf.lastIndexOf("trailer", startXref);
    if (trailerAt < 0)
        fail();
    // Latin-1 maps each byte to one character and back, so the captured pieces can be copied into
    // the new trailer unchanged.
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, pdf.size() - trailerAt));
    static const QRegularExpression SizeKey(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression RootKey(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression IdKey(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    static const QRegularExpression XrefAt(QStringLiteral("startxref\\s+(\\d+)"));
    const QRegularExpressionMatch size = SizeKey.match(trailer);
    const QRegularExpressionMatch root = RootKey.match(trailer);
    const QRegularExpressionMatch xref = XrefAt.match(trailer);
    if (!size.hasMatch() || !root.hasMatch() || !xref.hasMatch())
        fail();
    const QByteArray previous = xref.captured(1).toLatin1();
    // The offset must lead to a classic cross-reference table, since the new section links back to
    // it through /Prev. A number too large to convert becomes 0, where the file header stands, and
    // fails here too.
    if (!pdf.mid(previous.toLongLong(), 4).startsWith("xref"))
        fail();
    // /Size is one more than the highest object number, so it is the first free one. With /Size 12
    // the new dictionary is object 12 and the new /Size is 13.
    const QByteArray object = size.captured(1).toLatin1();
    const QRegularExpressionMatch id = IdKey.match(trailer);

    if (!pdf.endsWith('\n'))
        pdf.append('\n');
    // Cross-reference offsets count bytes from the start of the file, so each position is taken
    // just before its part is appended.
    const qsizetype objectAt = pdf.size();
    pdf += object + " 0 obj\n<<\n/Title " + PdfText(info.Title) + "\n/Author " + PdfText(info.Author)
           + "\n/Creator " + PdfText(info.Creator) + "\n/Producer " + PdfText(info.Producer)
           + "\n/CreationDate " + PdfDate(created) + "\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size();
    // A table entry must be exactly 20 bytes, hence the ten-digit offset and the space before the
    // line break. /Prev keeps the older objects reachable, and /Root and any /ID are carried over
    // because readers start from this last trailer.
    pdf += "xref\n" + object + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0')
           + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(object.toLongLong() + 1) + "\n/Root "
           + root.captured(1).toLatin1() + "\n/Info " + object + " 0 R\n/Prev " + previous + '\n'
           + (id.hasMatch() ? "/ID " + id.captured(1).toLatin1() + '\n' : QByteArray()) + ">>\nstartxref\n"
           + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf;
}

} // namespace

TRvRenderPDF::TRvRenderPDF(QObject *parent)
    : QObject(parent)
{
    registry().append(this);
}

TRvRenderPDF::~TRvRenderPDF()
{
    // Keeps Registered from returning a pointer to a destroyed renderer.
    registry().removeAll(this);
}

QList<TRvRenderPDF *> TRvRenderPDF::Registered()
{
    // The caller gets a copy of the list, which does not follow renderers created or destroyed
    // later.
    return registry();
}

QString TRvRenderPDF::WithExtension(const QString &fileName) const
{
    QString extension = FileExtension;
    // The pattern "*.pdf" becomes ".pdf".
    if (extension.startsWith(QLatin1Char('*')))
        extension.remove(0, 1);
    if (extension.isEmpty() || fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    // A name with another suffix, such as "report.txt", is kept as the user gave it.
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + extension;
}

QByteArray TRvRenderPDF::RenderToBytes(const PreparedReport &report) const
{
    const QDateTime created = QDateTime::currentDateTime();
    // The block ends the painter, writer and buffer before the bytes are used, so the trailer is
    // already in place for WithDocumentInfo.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        // Must be set before the painter begins, because beginning starts the first page with the
        // layout then in force.
        writer.setPageLayout(report.pageLayout);
        writer.setTitle(DocInfo.Title);
        writer.setCreator(DocInfo.Creator);
        writer.setDocumentXmpMetadata(XmpPacket(DocInfo, created));
        QPainter painter;
        if (!painter.begin(&writer))
            throw KalvenorError(QStringLiteral("PDF dokument nelze začít vytvářet."));
        // Quality 100 means the pictures exactly as they are.
        PaintReportPage(painter, report, ImageQuality >= 100);
        painter.end();
    }
    return WithDocumentInfo(bytes, DocInfo, created);
}

void TRvRenderPDF::Render(const PreparedReport &report, const QString &fileName) const
{
    // The whole PDF exists before the file is touched, so an error in rendering leaves an existing
    // file as it was.
    const QByteArray pdf = RenderToBytes(report);
    QString reason;
    if (!SafeWrite::WriteBytes(fileName, pdf, &reason))
        throw KalvenorError(reason);
}
