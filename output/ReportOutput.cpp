// The report's work, as the report components and the inquiry command hand it on.
#include "output/ReportOutput.h"

#include "dialogs/TInquiryDlg.h"
#include "output/FillTablePicture.h"
#include "output/InquiryProgress.h"
#include "output/ReportPrinting.h"
#include "output/TOutputSetupDlg.h"
#include "util/KalvenorError.h"
#include "util/SafeWrite.h"
#include "widgets/StatusWindow.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cstdlib>
#include <memory>

namespace ReportOutput {

namespace {

// Runs a prepared report to the preview, the printer or a PDF file, and also draws the fill tables
// and sends the inquiry. Run settles destination, file name and format, from the setup dialog or
// from the request, and then hands the report on. Preview and printer get a PrintRequest that
// paints through a callback; a file goes through ToFile, which renders the whole PDF in memory
// before writing it. RenderPdf lets Qt produce the document and then appends the document
// information as an update. Failures found here are thrown as KalvenorError, while a cancelled
// dialog returns false.
constexpr int PdfResolution = 600;

// A PDF text string: UTF-16 with its byte-order mark, in hexadecimal, so that no character of
// the text needs escaping.
QByteArray PdfText(const QString &text)
{
    // The length is given because the array holds raw bytes, not text. "A" becomes <FEFF0041>.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        // High byte first, as the mark FE FF announces. A character outside the basic plane
        // arrives as two surrogates and is written as two such units.
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// The document information as an XMP packet, which Qt writes in its own pass: readers that
// prefer XMP to the information dictionary show the same texts.
QByteArray XmpPacket(const PdfDocumentInfo &info, const QDateTime &created)
{
    // Escaping keeps characters such as & and < in a title or name from breaking the XML.
    auto xml = [](const QString &text) { return text.toHtmlEscaped().toUtf8(); };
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
    const int offset = time.offsetFromUtc();
    // The sign is written separately, so the division and the remainder work on a positive number.
    // An offset of -12600 s gives 210 minutes and is written as -03'30'; 7200 s gives +02'00'.
    const int minutes = std::abs(offset) / 60;
    return "(D:" + time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+')
           + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\''
           + QByteArray::number(minutes % 60).rightJustified(2, '0') + "')";
}

// Qt writes the title, the creator and its own name as producer, and has no author. The exact
// information goes into an update appended to the file Qt wrote (the PDF's own way of changing
// a document without rewriting it): a new information dictionary, a cross-reference section
// for it and a trailer that points to both. Only Qt's trailer is read.
QByteArray WithDocumentInfo(QByteArray pdf, const PdfDocumentInfo &info, const QDateTime &created)
{
    // This must throw and never return: the code after each check uses the values it has just
    // checked.
    auto fail = [] {
        throw KalvenorError(QStringLiteral("PDF dokument nelze dokončit: jeho závěr nelze přečíst."));
    };
    // Searched from the end, because the closing trailer is the one that counts and the same words
    // could occur earlier in the data. A document without a trailer keyword before startxref is
    // refused.
    const qsizetype startXref = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = startXref < 0 ? -1 : pdf.lastIndexOf("trailer", startXref);
    if (trailerAt < 0)
        fail();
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
    // The offset is reused as /Prev below, so it has to lead to a classic cross-reference table;
    // otherwise readers could not find the objects Qt wrote.
    if (!pdf.mid(previous.toLongLong(), 4).startsWith("xref"))
        fail();
    // /Size is one more than the highest object number in use, so it is also the first free
    // number. With /Size 12 the new dictionary becomes object 12 and the new trailer says /Size
    // 13.
    const QByteArray object = size.captured(1).toLatin1();
    const QRegularExpressionMatch id = IdKey.match(trailer);

    if (!pdf.endsWith('\n'))
        pdf.append('\n');
    // Taken after the line break is added and before the object is appended: the cross-reference
    // entry must give the exact byte where the object starts.
    const qsizetype objectAt = pdf.size();
    pdf += object + " 0 obj\n<<\n/Title " + PdfText(info.Title) + "\n/Author " + PdfText(info.Author)
           + "\n/Creator " + PdfText(info.Creator) + "\n/Producer " + PdfText(info.Producer)
           + "\n/CreationDate " + PdfDate(created) + "\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size();
    // The section lists one object. Its entry has a fixed length of 20 bytes: ten digits of
    // offset, five of generation, the letter n, the separating blanks, and a blank with the line
    // feed at the end. /Prev leads to Qt's own table for all other objects, and /ID is carried
    // over only if Qt wrote one.
    pdf += "xref\n" + object + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0')
           + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(object.toLongLong() + 1) + "\n/Root "
           + root.captured(1).toLatin1() + "\n/Info " + object + " 0 R\n/Prev " + previous + '\n'
           + (id.hasMatch() ? "/ID " + id.captured(1).toLatin1() + '\n' : QByteArray()) + ">>\nstartxref\n"
           + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf;
}

PrintRequest MakePrintRequest(const RunRequest &run, const PreparedReport &report)
{
    PrintRequest request;
    request.pageLayout = report.pageLayout;
    request.jobName = run.jobName;
    request.copies = run.copies;
    request.statusTitle = run.titleStatus;
    request.statusText = run.printStatusText;
    request.previewTitle = run.titlePreview;
    request.zoomFactor = run.zoomFactor;
    request.window = run.window;
    // The callback holds a reference to `report`, not a copy, so the request must not be used
    // after the report is gone. Run passes it as a temporary while the report is still held by its
    // caller.
    request.paintPages = [&report](QPainter &painter) { PaintReportPage(painter, report); };
    return request;
}

// Writes the PDF to `fileName` through a temporary file, so that a failure never leaves a
// partial PDF under that name.
void ToFile(const RunRequest &run, const PreparedReport &report, const PdfSettings *renderer,
            const QString &fileName, bool showStatus)
{
    // The pointer is null when the format index lies outside the request's list, for instance the
    // default -1.
    if (!renderer)
        throw KalvenorError(QStringLiteral("Pro výstup do souboru není zvolen žádný formát."));
    if (fileName.isEmpty())
        throw KalvenorError(QStringLiteral("Pro výstup do souboru není zadán název souboru."));
    // An unattended run (no setup dialog) opens no window at all.
    std::unique_ptr<StatusWindow> status;
    if (showStatus) {
        status = std::make_unique<StatusWindow>(run.titleStatus, run.window);
        status->showText(run.fileStatusText);
    }
    // Rendering comes before the file is touched, so an error in it leaves an existing file alone.
    // The status window is closed on that path too, by its unique_ptr.
    const QByteArray pdf = RenderPdf(report, *renderer);
    QString reason;
    if (!SafeWrite::WriteBytes(fileName, pdf, &reason))
        throw KalvenorError(reason);
}

} // namespace

ReportFileContents ReadFile(const QString &fileName)
{
    ReportFileContents contents;
    QString reason;
    if (!ReadReportFile(fileName, contents, reason))
        throw KalvenorError(reason);
    return contents;
}

PreparedReport Prepare(const ReportDefinition &report, const ReportParameters &parameters,
                       const QString &reportFile, const ReportContinuation &continuation)
{
    return PrepareReport(report, parameters, reportFile, continuation);
}

bool Run(const RunRequest &request, const PreparedReport &report, RunChoice *choice)
{
    // Local copies, because the dialog may change them and the request is const. Without the
    // dialog they go to the output as the request gave them.
    TReportDest destination = request.destination;
    QString fileName = request.fileName;
    int format = request.fileFormat;
    // The renderer at `index` of the request's formats, or none.
    auto renderer = [&request](int index) {
        // The pointer leads into the request's own list and is valid only as long as the request.
        return index >= 0 && index < request.formats.size() ? &request.formats.at(index) : nullptr;
    };

    if (request.askSetup) {
        QStringList formats;
        QStringList extensions;
        for (const PdfSettings &candidate : request.formats) {
            formats.append(candidate.displayName);
            extensions.append(candidate.fileExtension);
        }
        TOutputSetupDlg dialog(request.titleSetup, formats, extensions, request.window);
        dialog.SetDestination(destination == rdPrinter ? TOutputSetupDlg::Printer
                              : destination == rdFile  ? TOutputSetupDlg::File
                                                       : TOutputSetupDlg::Preview);
        dialog.SetFileName(fileName);
        // An index outside the list, such as -1, leaves the dialog's own first selection.
        if (renderer(request.offeredFormat))
            dialog.CbFormat->setCurrentIndex(request.offeredFormat);
        // Cancelling returns before `choice` is written, so its `made` stays as the caller set it.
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
            // The dialog's index is checked against the list again. With a valid format the name
            // gets its extension if it has none: "list" with "*.pdf" becomes "list.pdf", while
            // "list.txt" stays. With -1 the name is kept and ToFile then throws.
            format = renderer(dialog.Format()) ? dialog.Format() : -1;
            fileName = format >= 0 ? WithExtension(dialog.FileName(), renderer(format)->fileExtension)
                                   : dialog.FileName();
            break;
        }
        // `choice` must not be null when the setup dialog is asked for; without the dialog it is
        // not touched.
        choice->made = true;
        choice->destination = destination;
        choice->fileName = fileName;
        choice->format = destination == rdFile ? format : -1;
    }

    switch (destination) {
    case rdPreview:
        PreviewReport(MakePrintRequest(request, report));
        break;
    case rdPrinter:
        // The setup flag also decides about the printer dialog, so an unattended run prints
        // without asking.
        PrintReport(MakePrintRequest(request, report), request.askSetup);
        break;
    case rdFile:
        ToFile(request, report, renderer(format), fileName, request.askSetup);
        break;
    }
    return true;
}

QByteArray RenderPdf(const PreparedReport &report, const PdfSettings &settings)
{
    // Read once, so that the XMP packet and the information dictionary carry the same creation
    // time.
    const QDateTime created = QDateTime::currentDateTime();
    QByteArray bytes;
    {
        // The block makes painter, writer and buffer go away, in that order, before `bytes` is
        // read below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        // The layout and the document texts are set before the painter begins, since the first
        // page starts there.
        writer.setPageLayout(report.pageLayout);
        writer.setTitle(settings.info.Title);
        writer.setCreator(settings.info.Creator);
        writer.setDocumentXmpMetadata(XmpPacket(settings.info, created));
        QPainter painter;
        if (!painter.begin(&writer))
            throw KalvenorError(QStringLiteral("PDF dokument nelze začít vytvářet."));
        // Quality 100 means the pictures exactly as they are.
        PaintReportPage(painter, report, settings.imageQuality >= 100);
        // Ending the painter completes the document, including the trailer that WithDocumentInfo
        // looks for.
        painter.end();
    }
    return WithDocumentInfo(bytes, settings.info, created);
}

FillTablePictures DrawFillTables(const QList<Fill> &rows, const TPantoneList *pantone)
{
    // Both pictures use the same resolution, so the continued rows have the same scale as the
    // first ones.
    const int pixelsPerInch = ScreenPixelsPerInch();
    FillTablePictures pictures;
    pictures.first = DrawFillTable(rows, pixelsPerInch, pantone);
    pictures.continuation = DrawFillTableContinuation(rows, pixelsPerInch, pantone);
    return pictures;
}

bool SendInquiry(const Inquiry &inquiry, QFont (*bold)(QFont))
{
    // Nothing leaves before the customer has seen where it goes and what it carries.
    SmtpOptions options = inquiry.options;
    // The address is the last entry of the recipient list. An empty list gives an empty address,
    // because constLast needs at least one element.
    const QString address = inquiry.recipient.isEmpty() ? QString() : inquiry.recipient.constLast();
    {
        TInquiryDlg confirm(address, inquiry.attachments, inquiry.window, bold);
        if (confirm.exec() != QDialog::Accepted)
            return false;
        // The note has to be read while the dialog still exists. The block then destroys the
        // dialog before the progress window opens.
        options.Note = confirm.Note();
    }
    return SendMailWithProgress(inquiry.window, inquiry.sender, inquiry.recipient, inquiry.subject,
                                inquiry.body, inquiry.attachments, inquiry.host, inquiry.userName,
                                inquiry.password, options);
}

} // namespace ReportOutput
