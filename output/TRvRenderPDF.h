#pragma once

#include "output/ReportOutput.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

struct PreparedReport;

// The PDF renderer of the report system: writes a report to a PDF file with the document
// information given here. Every renderer that exists is offered in the output setup dialog. It
// holds the settings; the PDF is the report code's (output/ReportOutput.h).
class TRvRenderPDF : public QObject
{
    Q_OBJECT

public:
    explicit TRvRenderPDF(QObject *parent = nullptr);
    ~TRvRenderPDF() override;

    QString DisplayName = QStringLiteral("PDF");
    QString FileExtension = QStringLiteral("*.pdf");
    int ImageQuality = 90;

    using TDocInfo = ReportOutput::PdfDocumentInfo;
    TDocInfo DocInfo;

    // The PDF of `report`, its document information set. Throws KalvenorError on failure.
    QByteArray RenderToBytes(const PreparedReport &report) const;
    // Writes the PDF to `fileName` through a temporary file, so that a failure never leaves a
    // partial PDF under that name. Throws KalvenorError on failure.
    void Render(const PreparedReport &report, const QString &fileName) const;

    // `fileName` with this renderer's extension when it has none.
    QString WithExtension(const QString &fileName) const;

    // What the report code is told of this renderer.
    ReportOutput::PdfSettings Settings() const;

    // The renderers that exist, oldest first.
    static QList<TRvRenderPDF *> Registered();
};
