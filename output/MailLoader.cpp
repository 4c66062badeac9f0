// The program's side of the mail module: the functions of SendMail.h, each loading the module
// from the program folder on first use and calling its own.
#include "output/MailModule.h"

#include "util/KalvenorError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <mutex>

namespace {

const MailModule::Functions &Module()
{
    static std::mutex lock;
    static const MailModule::Functions *functions = nullptr;
    const std::lock_guard locked(lock);
    if (functions)
        return *functions;
    // Only the module beside the executable, never one found on a search path.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(MailModule::ModuleBaseName());
    QLibrary library(path);
    using Entry = const MailModule::Functions *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(MailModule::EntryName));
    const MailModule::Functions *found = entry ? entry() : nullptr;
    if (!found || found->version != MailModule::Version)
        throw KalvenorError(
            QStringLiteral("Modul pro odesílání pošty „%1“ nelze načíst: %2")
                .arg(QDir::toNativeSeparators(path),
                     found ? QStringLiteral("patří k jiné verzi programu.") : library.errorString()));
    // The module stays loaded for the life of the program (QLibrary unloads nothing by itself).
    functions = found;
    return *functions;
}

} // namespace

bool ParseSmtpSecurity(const QString &text, SmtpOptions::Security *security)
{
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
    return MailModule::Unwrap(
        Module().sendMail(Sender, Recipient, Subject, Body, Attachments, Host, UserName, Password, Options));
}
