// The program's side of the report module: the functions of ReportOutput.h, each loading the
// module from the program folder on first use and calling its own.
#include "output/ReportModule.h"

#include "util/ProgramModule.h"

namespace {

// Turns the calls of the ReportOutput namespace into calls through a table of function pointers,
// which Module() fetches with the expected version. Larger results are built in a local that the
// module fills through a pointer, while Run and SendInquiry hand back the bool that Unwrap
// returns. Every call passes through Unwrap, so an error in the module becomes an exception here
// before any result is returned.
const ReportModule::Functions &Module()
{
    return ProgramModule::LoadFromProgramFolder<ReportModule::Functions>(
        ReportModule::ModuleBaseName(), ReportModule::EntryName, ReportModule::Version,
        ReportModule::Caption());
}

} // namespace

namespace ReportOutput {

ReportFileContents ReadFile(const QString &fileName)
{
    ReportFileContents contents;
    ReportModule::Unwrap(Module().readFile(fileName, &contents));
    return contents;
}

PreparedReport Prepare(const ReportDefinition &report, const ReportParameters &parameters,
                       const QString &reportFile, const ReportContinuation &continuation)
{
    PreparedReport prepared;
    ReportModule::Unwrap(Module().prepare(report, parameters, reportFile, continuation, &prepared));
    return prepared;
}

bool Run(const RunRequest &request, const PreparedReport &report, RunChoice *choice)
{
    // `choice` goes through unchanged, so what the module stored in it stays with the caller even
    // when Unwrap throws.
    return ReportModule::Unwrap(Module().run(request, report, choice));
}

QByteArray RenderPdf(const PreparedReport &report, const PdfSettings &settings)
{
    QByteArray pdf;
    ReportModule::Unwrap(Module().renderPdf(report, settings, &pdf));
    return pdf;
}

FillTablePictures DrawFillTables(const QList<Fill> &rows, const TPantoneList *pantone)
{
    FillTablePictures pictures;
    ReportModule::Unwrap(Module().drawFillTables(rows, pantone, &pictures));
    return pictures;
}

bool SendInquiry(const Inquiry &inquiry, QFont (*bold)(QFont))
{
    return ReportModule::Unwrap(Module().sendInquiry(inquiry, bold));
}

} // namespace ReportOutput
