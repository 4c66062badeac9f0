#pragma once

// The mail module: the inquiry's SMTP client with its MIME and TLS libraries, built as a
// module of its own that the program loads when it first sends or checks a mail setting, so
// that a start of the program maps none of them. Its entry gives a table of the functions of
// SendMail.h; no exception crosses between the module and the program: each call reports how
// it ended and the program raises the error again on its side.

#include "output/SendMail.h"

#include "util/ProgramModule.h"

#include <QString>
#include <QStringList>

namespace MailModule {

// How a call into the module ended, and what it hands back.
using ProgramModule::Outcome;
using ProgramModule::Result;

// Raised on the program's side from anything but Returned; returns the value otherwise.
bool Unwrap(const Result &result);

// Bumped whenever the table changes, so that a module of another build is refused.
constexpr int Version = 1;

struct Functions
{
    int version;
    Result (*sendMail)(const QStringList &sender, const QStringList &recipient, const QString &subject,
                       const QString &body, const QStringList &attachments, const QString &host,
                       const QString &userName, const QString &password, const SmtpOptions &options);
    Result (*parseSmtpSecurity)(const QString &text, SmtpOptions::Security *security);
    Result (*isSmtpReplyLine)(const std::string &line);
    Result (*isMailAddress)(const QString &address);
};

// The name of the module's entry, an extern "C" function taking nothing and returning
// const Functions *.
constexpr const char *EntryName = "KalvenorMailFunctions";

// The module's base name in the program folder ("kalvenor-mail", with the system's suffix).
QString ModuleBaseName();

} // namespace MailModule
