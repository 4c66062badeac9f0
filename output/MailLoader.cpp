// The program's side of the mail module: the functions of SendMail.h, each loading the module
// from the program folder on first use and calling its own.
#include "output/MailModule.h"

#include "util/ProgramModule.h"

namespace {

const MailModule::Functions &Module()
{
    return ProgramModule::LoadFromProgramFolder<MailModule::Functions>(
        MailModule::ModuleBaseName(), MailModule::EntryName, MailModule::Version,
        QStringLiteral("Modul pro odesílání pošty"));
}

} // namespace

bool ParseSmtpSecurity(const QString &text, SmtpOptions::Security *security)
{
    // The module writes through the caller's own pointer; only the returned flag travels in the
    // Result.
    return MailModule::Unwrap(Module().parseSmtpSecurity(text, security));
}

bool IsSmtpReplyLine(const std::string &line)
{
    return MailModule::Unwrap(Module().isSmtpReplyLine(line));
}

bool IsMailAddress(const QString &address)
{
    return MailModule::Unwrap(Module().isMailAddress(address));
}

bool SendMail(const QStringList &Sender, const QStringList &Recipient, const QString &Subject,
              const QString &Body, const QStringList &Attachments, const QString &Host,
              const QString &UserName, const QString &Password, const SmtpOptions &Options)
{
    // A cancelled send comes out of Unwrap as SendMailCancelled, which SendMailWithProgress
    // catches around this call.
    return MailModule::Unwrap(
        Module().sendMail(Sender, Recipient, Subject, Body, Attachments, Host, UserName, Password, Options));
}
