// The program's side of the print module: the functions of ReportPrinting.h, each loading the
// module from the program folder on first use and calling its own.
#include "output/PrintModule.h"

#include "util/ProgramModule.h"

namespace {

const PrintModule::Functions &Module()
{
    return ProgramModule::LoadFromProgramFolder<PrintModule::Functions>(
        PrintModule::ModuleBaseName(), PrintModule::EntryName, PrintModule::Version,
        QStringLiteral("Modul pro tisk"));
}

} // namespace

void PreviewReport(const PrintRequest &request)
{
    PrintModule::Unwrap(Module().previewReport(request));
}

void PrintReport(const PrintRequest &request, bool askPrinter)
{
    PrintModule::Unwrap(Module().printReport(request, askPrinter));
}
