// The module's side of the report module: the entry and its table.
#include "output/ReportModule.h"

#include "util/KalvenorError.h"

#include <QtGlobal>

#include <exception>
#include <type_traits>

namespace {

using ReportModule::Outcome;
using ReportModule::Result;

// `call` returns the result's value, or nothing.
template<class Call>
Result Guarded(Call call)
{
    Result result;
    try {
        if constexpr (std::is_same_v<decltype(call()), bool>)
            result.value = call();
        else
            call();
    } catch (const KalvenorError &error) {
        result.outcome = Outcome::Failed;
        result.message = error.message();
    } catch (const std::exception &error) {
        result.outcome = Outcome::Crashed;
        result.message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        result.outcome = Outcome::Crashed;
    }
    return result;
}

const ReportModule::Functions Table = {
    ReportModule::Version,
    [](const QString &fileName, ReportFileContents *contents) {
        return Guarded([&] { *contents = ReportOutput::ReadFile(fileName); });
    },
    [](const ReportDefinition &report, const ReportParameters &parameters, const QString &reportFile,
       const ReportContinuation &continuation, PreparedReport *prepared) {
        return Guarded(
            [&] { *prepared = ReportOutput::Prepare(report, parameters, reportFile, continuation); });
    },
    [](const ReportOutput::RunRequest &request, const PreparedReport &report,
       ReportOutput::RunChoice *choice) {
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
