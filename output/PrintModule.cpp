// The module's side of the print module: the entry and its table.
#include "output/PrintModule.h"

#include "util/KalvenorError.h"

#include <QtGlobal>

#include <exception>

namespace {

using PrintModule::Outcome;
using PrintModule::Result;

// Turns an exception from the call into an outcome. The calls return nothing, so a default Result
// already means success.
template<class Call>
Result Guarded(Call call)
{
    Result result;
    try {
        call();
    } catch (const KalvenorError &error) {
        // Caught ahead of std::exception so that the message written for the user is not reported
        // as a crash.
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

// Filled by position, so the order must match the members of Functions.
const PrintModule::Functions Table = {
    PrintModule::Version,
    [](const PrintRequest &request) { return Guarded([&] { PreviewReport(request); }); },
    [](const PrintRequest &request, bool askPrinter) {
        return Guarded([&] { PrintReport(request, askPrinter); });
    },
};

} // namespace

extern "C" Q_DECL_EXPORT const PrintModule::Functions *KalvenorPrintFunctions()
{
    // Static storage: the caller must not free it.
    return &Table;
}
