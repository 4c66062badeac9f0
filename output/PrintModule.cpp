// The module's side of the print module: the entry and its table.
#include "output/PrintModule.h"

#include "util/ProgramModule.h"

#include <QtGlobal>

namespace {

using ProgramModule::Guarded;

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
