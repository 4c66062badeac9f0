// What both sides of the print module share.
#include "output/PrintModule.h"

#include "util/KalvenorError.h"

namespace PrintModule {

void Unwrap(const Result &result)
{
    switch (result.outcome) {
    case Outcome::Returned:
        return;
    case Outcome::Failed:
        throw KalvenorError(result.message);
    case Outcome::Crashed:
        // Shares the prefixed error below with values outside the enumeration; a Failed message is
        // raised without the prefix.
        break;
    }
    throw KalvenorError(QStringLiteral("Tisk selhal: %1").arg(result.message));
}

QString ModuleBaseName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("kalvenor-print.dll");
#else
    // The name has no "lib" prefix, so the built file must have none either.
    return QStringLiteral("kalvenor-print.so");
#endif
}

} // namespace PrintModule
