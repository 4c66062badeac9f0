#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <string>

// How SendMail reaches the server, beyond host, user name and password.
struct SmtpOptions
{
    enum class Security
    {
        StartTls,
        Tls,
        None
    };
    enum class Step
    {
        Connecting,
        SigningIn,
        Sending
    };

    int Port = 25;
    Security TransportSecurity = Security::StartTls;
    int TimeoutSeconds = 60; // for connecting and for every wait for the server
    QString CaFile;          // PEM certificates trusted besides the system's, or empty
    // The customer's note to the maker: after the file lines, under "[ Note ]", each line
    // indented by two blanks and a line of one blank after it. Empty adds nothing.
    QString Note;
    // The installation's own sender, or empty. When set, it is the envelope sender and the From
    // address, under the sender's display name, and the sender's own address goes into Reply-To:
    // many servers take mail only from the account that signs in.
    QString SenderAddress;
    // Told each step as it begins; called on the thread that runs SendMail.
    std::function<void(Step)> Progress;
    // Set from any thread to end the attempt; SendMail then raises SendMailCancelled.
    const std::atomic<bool> *Cancel = nullptr;
};

// Raised by SendMail when the attempt was ended through SmtpOptions::Cancel.
class SendMailCancelled
{};

// Parses "starttls", "tls" or "none" (any case); false for anything else.
bool ParseSmtpSecurity(const QString &text, SmtpOptions::Security *security);

// True when `line` (without CR LF) is an RFC 5321 reply line: a code 200 to 559, then a blank,
// a hyphen or nothing.
bool IsSmtpReplyLine(const std::string &line);

// True when `address` is a bare RFC 5322 address (dot-atom or quoted local part, dot-atom or
// literal domain), in ASCII, without display name, angle brackets or folding white space.
bool IsMailAddress(const QString &address);

// Sends one MIME message (ISO-8859-2) and returns true once the server accepted it.
// `Sender` and `Recipient`: first element the display name, last the address. `Body` is split
// into lines at CR LF, CR or LF and sent with CR LF; a line of two blanks and the file's name
// follows for each attachment, then a line of one blank. `Attachments` are full paths, attached
// in order under their names without folder. Every failure raises KalvenorError with a Czech
// text; the password appears in none.
bool SendMail(const QStringList &Sender, const QStringList &Recipient, const QString &Subject,
              const QString &Body, const QStringList &Attachments, const QString &Host,
              const QString &UserName, const QString &Password, const SmtpOptions &Options = SmtpOptions());
