// The program's side of the print module: the functions of ReportPrinting.h, each loading the
// module from the program folder on first use and calling its own.
#include "output/PrintModule.h"

#include "util/ProgramModule.h"

#include <QCoreApplication>

#include <mutex>

namespace {

const PrintModule::Functions &Module()
{
    static std::mutex lock;
    static const PrintModule::Functions *functions = nullptr;
    const std::lock_guard locked(lock);
    if (!functions)
        functions = &ProgramModule::Load<PrintModule::Functions>(
            QCoreApplication::applicationDirPath(), PrintModule::ModuleBaseName(), PrintModule::EntryName,
            PrintModule::Version, QStringLiteral("Modul pro tisk"));
    return *functions;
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
