// The module's side of the mail module: the entry and its table.
#include "output/MailModule.h"

#include "util/ProgramModule.h"

#include <QtGlobal>

namespace {

using MailModule::Outcome;
using MailModule::Result;

// A cancelled inquiry is an outcome of its own.
template<class Call>
Result Guarded(Call call)
{
    bool cancelled = false;
    Result result = ProgramModule::Guarded([&] {
        // Caught inside the shared guard, so a cancel leaves the lambda as a plain false, with the
        // flag telling it from a real false.
        try {
            return bool(call());
        } catch (const SendMailCancelled &) {
            cancelled = true;
            return false;
        }
    });
    // Set only after the guard has returned, since its result replaces the whole struct; Unwrap
    // turns this outcome back into SendMailCancelled.
    if (cancelled)
        result.outcome = Outcome::Cancelled;
    return result;
}

// Filled by position: the order must match MailModule::Functions. The lambdas capture nothing, so
// they convert to plain function pointers.
const MailModule::Functions Table = {
    MailModule::Version,
    [](const QStringList &sender, const QStringList &recipient, const QString &subject, const QString &body,
       const QStringList &attachments, const QString &host, const QString &userName, const QString &password,
       const SmtpOptions &options) {
        return Guarded([&] {
            return SendMail(sender, recipient, subject, body, attachments, host, userName, password, options);
        });
    },
    [](const QString &text, SmtpOptions::Security *security) {
        return Guarded([&] { return ParseSmtpSecurity(text, security); });
    },
    [](const std::string &line) { return Guarded([&] { return IsSmtpReplyLine(line); }); },
    [](const QString &address) { return Guarded([&] { return IsMailAddress(address); }); },
};

} // namespace

// Unmangled, so the name must stay equal to MailModule::EntryName.
extern "C" Q_DECL_EXPORT const MailModule::Functions *KalvenorMailFunctions()
{
    return &Table;
}
