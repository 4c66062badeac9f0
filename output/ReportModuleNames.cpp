// What both sides of the report module share.
#include "output/ReportModule.h"

#include "util/KalvenorError.h"

namespace ReportModule {

bool Unwrap(const Result &result)
{
    switch (result.outcome) {
    case Outcome::Returned:
        return result.value;
    case Outcome::Failed:
        throw KalvenorError(result.message);
    case Outcome::Crashed:
        break;
    }
    throw KalvenorError(QStringLiteral("Sestava selhala: %1").arg(result.message));
}

QString ModuleBaseName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("kalvenor-report.dll");
#else
    return QStringLiteral("kalvenor-report.so");
#endif
}

QString Caption()
{
    return QStringLiteral("Modul pro sestavy");
}

} // namespace ReportModule
