// What both sides of the print module share.
#include "output/PrintModule.h"

#include "util/ProgramModule.h"

namespace PrintModule {

void Unwrap(const Result &result)
{
    ProgramModule::Unwrap(result, QStringLiteral("Tisk selhal"));
}

QString ModuleBaseName()
{
    return ProgramModule::ModuleFileName(QStringLiteral("kalvenor-print"));
}

} // namespace PrintModule
