// The module's side of the report module: the entry and its table.
#include "output/ReportModule.h"

#include "util/ProgramModule.h"

#include <QtGlobal>

namespace {

using ProgramModule::Guarded;

// Wraps each function of ReportOutput in Guarded and lists the wrappers in the order of the fields
// of ReportModule::Functions. The initializers are positional, so a new or moved field needs the
// same change here. The lambdas capture nothing, which lets them convert to plain function
// pointers.
const ReportModule::Functions Table = {
    ReportModule::Version,
    [](const QString &fileName, ReportFileContents *contents) {
        // The assignment happens only after ReadFile has returned, so a failure leaves the
        // caller's object as it was.
        return Guarded([&] { *contents = ReportOutput::ReadFile(fileName); });
    },
    [](const ReportDefinition &report, const ReportParameters &parameters, const QString &reportFile,
       const ReportContinuation &continuation, PreparedReport *prepared) {
        return Guarded(
            [&] { *prepared = ReportOutput::Prepare(report, parameters, reportFile, continuation); });
    },
    [](const ReportOutput::RunRequest &request, const PreparedReport &report,
       ReportOutput::RunChoice *choice) {
        // Returning the value from the inner lambda is what carries Run's bool into the Result.
        return Guarded([&] { return ReportOutput::Run(request, report, choice); });
    },
    [](const PreparedReport &report, const ReportOutput::PdfSettings &settings, QByteArray *pdf) {
        return Guarded([&] { *pdf = ReportOutput::RenderPdf(report, settings); });
    },
    [](const QList<Fill> &rows, const TPantoneList *pantone, ReportOutput::FillTablePictures *pictures) {
        return Guarded([&] { *pictures = ReportOutput::DrawFillTables(rows, pantone); });
    },
    [](const ReportOutput::Inquiry &inquiry, QFont (*bold)(QFont)) {
        return Guarded([&] { return ReportOutput::SendInquiry(inquiry, bold); });
    },
};

} // namespace

extern "C" Q_DECL_EXPORT const ReportModule::Functions *KalvenorReportFunctions()
{
    return &Table;
}
