// What both sides of the mail module share.
#include "output/MailModule.h"

#include "util/ProgramModule.h"

namespace MailModule {

bool Unwrap(const Result &result)
{
    if (result.outcome == Outcome::Cancelled)
        throw SendMailCancelled();
    return ProgramModule::Unwrap(result, QStringLiteral("Odeslání pošty selhalo"));
}

QString ModuleBaseName()
{
    return ProgramModule::ModuleFileName(QStringLiteral("kalvenor-mail"));
}

} // namespace MailModule
