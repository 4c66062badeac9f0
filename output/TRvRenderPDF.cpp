/*
 * Holds the settings of a PDF renderer and enters each instance in a shared list for as long as it
 * lives. Render builds the whole PDF in memory through RenderToBytes, then writes it.
 */
#include "output/TRvRenderPDF.h"

#include "util/KalvenorError.h"
#include "util/SafeWrite.h"

namespace {

QList<TRvRenderPDF *> &registry()
{
    // Built on first use, so even a renderer constructed during static initialisation finds the
    // list ready. It does not own the pointers.
    static QList<TRvRenderPDF *> renderers;
    return renderers;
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
    return ReportOutput::WithExtension(fileName, FileExtension);
}

ReportOutput::PdfSettings TRvRenderPDF::Settings() const
{
    ReportOutput::PdfSettings settings;
    settings.displayName = DisplayName;
    settings.fileExtension = FileExtension;
    settings.imageQuality = ImageQuality;
    settings.info = DocInfo;
    return settings;
}

QByteArray TRvRenderPDF::RenderToBytes(const PreparedReport &report) const
{
    return ReportOutput::RenderPdf(report, Settings());
}

void TRvRenderPDF::Render(const PreparedReport &report, const QString &fileName) const
{
    // Rendering comes before any file access: when it throws, a file already under that name is
    // untouched.
    const QByteArray pdf = RenderToBytes(report);
    QString reason;
    if (!SafeWrite::WriteBytes(fileName, pdf, &reason))
        throw KalvenorError(reason);
}
