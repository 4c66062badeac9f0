// What both sides of the report module share.
#include "output/ReportModule.h"

#include "util/ProgramModule.h"

namespace ReportModule {

bool Unwrap(const Result &result)
{
    return ProgramModule::Unwrap(result, QStringLiteral("Sestava selhala"));
}

QString ModuleBaseName()
{
    return ProgramModule::ModuleFileName(QStringLiteral("kalvenor-report"));
}

QString Caption()
{
    return QStringLiteral("Modul pro sestavy");
}

} // namespace ReportModule
