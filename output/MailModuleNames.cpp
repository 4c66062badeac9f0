// What both sides of the mail module share.
#include "output/MailModule.h"

#include "util/KalvenorError.h"

namespace MailModule {

bool Unwrap(const Result &result)
{
    switch (result.outcome) {
    case Outcome::Returned:
        return result.value;
    case Outcome::Failed:
        throw KalvenorError(result.message);
    case Outcome::Cancelled:
        throw SendMailCancelled();
    // Leaves the switch for the general error below, as would a value outside the enumeration;
    // that text has a prefix, whereas a Failed message is raised unchanged.
    case Outcome::Crashed:
        break;
    }
    throw KalvenorError(QStringLiteral("Odeslání pošty selhalo: %1").arg(result.message));
}

QString ModuleBaseName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("kalvenor-mail.dll");
#else
    // Used on each system but Windows, without a "lib" prefix.
    return QStringLiteral("kalvenor-mail.so");
#endif
}

} // namespace MailModule
