// The module's side of the mail module: the entry and its table.
#include "output/MailModule.h"

#include "util/KalvenorError.h"

#include <QtGlobal>

#include <exception>

namespace {

using MailModule::Outcome;
using MailModule::Result;

// Runs the call and turns whatever it throws into an outcome, so that nothing is thrown past the
// table's functions. On a normal return the outcome keeps its default, Returned.
template<class Call>
Result Guarded(Call call)
{
    Result result;
    try {
        // The specific types are caught ahead of std::exception, so they keep their own outcome
        // even where they derive from it.
        result.value = call();
    } catch (const KalvenorError &error) {
        result.outcome = Outcome::Failed;
        result.message = error.message();
    } catch (const SendMailCancelled &) {
        result.outcome = Outcome::Cancelled;
    } catch (const std::exception &error) {
        result.outcome = Outcome::Crashed;
        result.message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        // Nothing is known about such an exception, so the message stays empty.
        result.outcome = Outcome::Crashed;
    }
    return result;
}

// Filled by position: the order must match the members of Functions. The lambdas capture nothing,
// which lets them convert to plain function pointers.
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

extern "C" Q_DECL_EXPORT const MailModule::Functions *KalvenorMailFunctions()
{
    // The table has static storage, so the pointer holds while the module stays loaded.
    return &Table;
}
