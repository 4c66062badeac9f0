#include "output/SendMail.h"

#include "util/KalvenorError.h"
#include "util/NativeFile.h"
#include "util/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include <vmime/vmime.hpp>
#include <vmime/net/smtp/SMTPExceptions.hpp>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char *const MailCharset = "iso-8859-2";

// What happened during one attempt, gathered by the helpers the SMTP client calls.
struct AttemptState
{
    SmtpOptions::Step step = SmtpOptions::Step::Connecting;
    bool timedOut = false;
    bool cancelled = false;
    bool sentStartTls = false;
    bool greeted = false;
    bool abandoned = false;     // the attempt failed: closing must not wait for the server
    QString certificateProblem; // set by the verifier when it refused the server
    std::string lastReply;      // the server's last line: its own words for a refusal
};

// Text in ISO-8859-2 when every character has a place there, otherwise in UTF-8, so that no
// character is ever replaced by a question mark.
struct EncodedText
{
    std::string bytes;
    vmime::charset charset;
};

EncodedText encodeText(const QString &text)
{
    QStringEncoder encoder(MailCharset);
    if (encoder.isValid()) {
        const QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError())
            return {bytes.toStdString(), vmime::charset(MailCharset)};
    }
    return {text.toUtf8().toStdString(), vmime::charset(vmime::charsets::UTF_8)};
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// A name or file name as one word: plain ASCII stays readable for every mail reader, the rest
// goes into encoded words of the library.
vmime::word headerWord(const QString &text)
{
    if (isAscii(text))
        return vmime::word(text.toStdString(), vmime::charset(vmime::charsets::US_ASCII));
    const EncodedText encoded = encodeText(text);
    return vmime::word(encoded.bytes, encoded.charset);
}

// A display name is one line: a line break in the stored name becomes a blank, so that mail
// readers that refuse control characters in names still read the sender.
vmime::text displayName(QString text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    text.replace(breaks, QStringLiteral(" "));
    return vmime::text(headerWord(text));
}

// Every wait of the client gets the full timeout; Cancel ends the current wait at once.
class StepTimeout : public vmime::net::timeoutHandler
{
public:
    StepTimeout(AttemptState *state, int seconds, const std::atomic<bool> *cancel)
        : m_state(state),
          m_limit(std::chrono::seconds(seconds)),
          m_cancel(cancel),
          m_start(Clock::now())
    {}

    bool isTimeOut() override
    {
        return m_state->abandoned || cancelRequested() || Clock::now() - m_start >= m_limit;
    }
    void resetTimeOut() override { m_start = Clock::now(); }
    bool handleTimeOut() override
    {
        if (m_state->abandoned)
            return false;
        if (cancelRequested())
            m_state->cancelled = true;
        else
            m_state->timedOut = true;
        m_state->abandoned = true; // and the goodbye that follows must not wait again
        return false;              // never wait on: the client gives up with a time-out error
    }

private:
    bool cancelRequested() const { return m_cancel && m_cancel->load(); }

    AttemptState *m_state;
    Clock::duration m_limit;
    const std::atomic<bool> *m_cancel;
    Clock::time_point m_start;
};

class StepTimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    StepTimeoutFactory(AttemptState *state, int seconds, const std::atomic<bool> *cancel)
        : m_state(state),
          m_seconds(seconds),
          m_cancel(cancel)
    {}

    vmime::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return vmime::make_shared<StepTimeout>(m_state, m_seconds, m_cancel);
    }

private:
    AttemptState *m_state;
    int m_seconds;
    const std::atomic<bool> *m_cancel;
};

// Follows the dialogue only to tell the user which step runs; it keeps no line, so that
// nothing of the login can linger anywhere.
class StepTracer : public vmime::net::tracer
{
public:
    StepTracer(AttemptState *state, const std::function<void(SmtpOptions::Step)> &progress)
        : m_state(state),
          m_progress(progress)
    {}

    void traceSend(const vmime::string &line) override
    {
        if (startsWith(line, "STARTTLS"))
            m_state->sentStartTls = true;
        else if (startsWith(line, "AUTH"))
            enter(SmtpOptions::Step::SigningIn);
        else if (startsWith(line, "MAIL FROM"))
            enter(SmtpOptions::Step::Sending);
    }

    void traceReceive(const vmime::string &line) override
    {
        m_state->greeted = true;
        m_state->lastReply = line;
    }

private:
    static bool startsWith(const vmime::string &line, const char *prefix)
    {
        const vmime::string p(prefix);
        if (line.size() < p.size())
            return false;
        for (size_t i = 0; i < p.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(line[i])) != p[i])
                return false;
        }
        return true;
    }

    void enter(SmtpOptions::Step step)
    {
        if (m_state->step == step)
            return;
        m_state->step = step;
        if (m_progress)
            m_progress(step);
    }

    AttemptState *m_state;
    std::function<void(SmtpOptions::Step)> m_progress;
};

class StepTracerFactory : public vmime::net::tracerFactory
{
public:
    StepTracerFactory(AttemptState *state, const std::function<void(SmtpOptions::Step)> &progress)
        : m_state(state),
          m_progress(progress)
    {}

    vmime::shared_ptr<vmime::net::tracer> create(vmime::shared_ptr<vmime::net::service>, const int) override
    {
        return vmime::make_shared<StepTracer>(m_state, m_progress);
    }

private:
    AttemptState *m_state;
    std::function<void(SmtpOptions::Step)> m_progress;
};

// Verifies the server's chain against the system's trusted certificates plus the
// installation's own file, and the certificate's name against the host we asked for.
class TrustStoreVerifier : public vmime::security::cert::certificateVerifier
{
public:
    TrustStoreVerifier(AttemptState *state, const QString &caFile)
        : m_state(state),
          m_caFile(caFile)
    {}

    void verify(vmime::shared_ptr<vmime::security::cert::certificateChain> chain,
                const vmime::string &hostname) override
    {
        const QString host = QString::fromStdString(hostname);
        gnutls_x509_trust_list_t trust = nullptr;
        if (gnutls_x509_trust_list_init(&trust, 0) < 0)
            refuse(QStringLiteral("Certifikát serveru %1 nelze ověřit.").arg(host));
        std::vector<gnutls_x509_crt_t> certificates;
        auto release = [&] {
            for (gnutls_x509_crt_t c : certificates)
                gnutls_x509_crt_deinit(c);
            gnutls_x509_trust_list_deinit(trust, 1);
        };

        gnutls_x509_trust_list_add_system_trust(trust, 0, 0);
        if (!m_caFile.isEmpty()) {
            // Read here rather than by name in the TLS library, which takes an 8-bit name: on
            // Windows that is the ANSI code page, in which a folder named in Czech may not exist.
            NativeFile file(m_caFile);
            QByteArray pem;
            if (file.open(QIODevice::ReadOnly))
                pem = file.readAll();
            const gnutls_datum_t cas{reinterpret_cast<unsigned char *>(pem.data()),
                                     static_cast<unsigned>(pem.size())};
            if (pem.isEmpty() || file.error() != QFileDevice::NoError
                || gnutls_x509_trust_list_add_trust_mem(trust, &cas, nullptr, GNUTLS_X509_FMT_PEM, 0, 0)
                       <= 0) {
                release();
                refuse(QStringLiteral("Soubor důvěryhodných certifikátů „%1“ (SmtpCaFile) nelze přečíst.")
                           .arg(m_caFile));
            }
        }

        for (size_t i = 0; chain && i < chain->getCount(); ++i) {
            const vmime::byteArray der = chain->getAt(i)->getEncoded();
            gnutls_x509_crt_t crt = nullptr;
            if (gnutls_x509_crt_init(&crt) < 0)
                break;
            gnutls_datum_t datum{const_cast<unsigned char *>(der.data()), static_cast<unsigned>(der.size())};
            if (gnutls_x509_crt_import(crt, &datum, GNUTLS_X509_FMT_DER) < 0) {
                gnutls_x509_crt_deinit(crt);
                break;
            }
            certificates.push_back(crt);
        }
        if (certificates.empty()) {
            release();
            refuse(QStringLiteral("Server %1 nepředložil žádný použitelný certifikát.").arg(host));
        }

        gnutls_typed_vdata_st purpose[1];
        purpose[0].type = GNUTLS_DT_DNS_HOSTNAME;
        purpose[0].data = reinterpret_cast<unsigned char *>(const_cast<char *>(hostname.c_str()));
        purpose[0].size = 0;
        unsigned int status = 0;
        const int rc = gnutls_x509_trust_list_verify_crt2(trust, certificates.data(),
                                                          static_cast<unsigned>(certificates.size()), purpose,
                                                          1, 0, &status, nullptr);
        release();
        if (rc < 0 || status != 0) {
            if (rc >= 0 && (status & GNUTLS_CERT_UNEXPECTED_OWNER)
                && !(status & GNUTLS_CERT_SIGNER_NOT_FOUND))
                refuse(QStringLiteral("Certifikát serveru nepatří k názvu %1: spojení bylo ukončeno.")
                           .arg(host));
            if (rc >= 0 && (status & GNUTLS_CERT_EXPIRED))
                refuse(QStringLiteral("Platnost certifikátu serveru %1 vypršela: spojení bylo ukončeno.")
                           .arg(host));
            refuse(QStringLiteral(
                       "Certifikát serveru %1 není vydán důvěryhodnou autoritou: spojení bylo ukončeno.")
                       .arg(host));
        }
    }

private:
    [[noreturn]] void refuse(const QString &problem)
    {
        m_state->certificateProblem = problem;
        throw vmime::security::cert::certificateException(problem.toStdString());
    }

    AttemptState *m_state;
    QString m_caFile;
};

QString fromBytes(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
}

QString stepName(SmtpOptions::Step step)
{
    switch (step) {
    case SmtpOptions::Step::Connecting:
        return QStringLiteral("při připojování");
    case SmtpOptions::Step::SigningIn:
        return QStringLiteral("při přihlašování");
    case SmtpOptions::Step::Sending:
        return QStringLiteral("při odesílání");
    }
    return QString();
}

// The server's reply as it sent it: code and text.
QString replyText(int code, const std::string &response)
{
    const QString text = fromBytes(response);
    if (code <= 0 || text.startsWith(QString::number(code)))
        return text;
    return QString::number(code) + QLatin1Char(' ') + text;
}

QString commandName(const std::string &command)
{
    const QString c = fromBytes(command).toUpper();
    if (c.startsWith(u"MAIL"))
        return QStringLiteral("adresu odesílatele");
    if (c.startsWith(u"RCPT"))
        return QStringLiteral("adresu příjemce");
    if (c.startsWith(u"DATA") || c.startsWith(u"BDAT") || c == u"." || c.isEmpty())
        return QStringLiteral("zprávu");
    if (c.startsWith(u"AUTH"))
        return QStringLiteral("přihlášení");
    if (c.startsWith(u"STARTTLS"))
        return QStringLiteral("šifrování spojení (STARTTLS)");
    return QStringLiteral("příkaz %1").arg(c.section(QLatin1Char(' '), 0, 0));
}

// The innermost message of a chain of client errors, for the rare kinds we do not name.
QString detailOf(const vmime::exception &error)
{
    QString text = QString::fromLocal8Bit(error.what());
    for (const vmime::exception *e = error.other(); e; e = e->other()) {
        const QString inner = QString::fromLocal8Bit(e->what());
        if (!inner.isEmpty())
            text = inner;
    }
    return text;
}

// Turns whatever the client raised into the user's message.
[[noreturn]] void raiseFailure(const vmime::exception &error, const AttemptState &state,
                               const QString &server, const SmtpOptions &options)
{
    if (state.cancelled || (options.Cancel && options.Cancel->load()))
        throw SendMailCancelled();
    if (!state.certificateProblem.isEmpty())
        throw KalvenorError(state.certificateProblem);
    if (state.timedOut || dynamic_cast<const vmime::exceptions::operation_timed_out *>(&error))
        throw KalvenorError(QStringLiteral("Server %1 neodpověděl do %2 s (%3): pokus byl ukončen.")
                                .arg(server)
                                .arg(options.TimeoutSeconds)
                                .arg(stepName(state.step)));
    if (auto *e = dynamic_cast<const vmime::net::smtp::SMTPCommandError *>(&error))
        throw KalvenorError(
            QStringLiteral("Server %1 odmítl %2: %3")
                .arg(server, commandName(e->command()), replyText(e->statusCode(), e->response())));
    if (auto *e = dynamic_cast<const vmime::exceptions::authentication_error *>(&error)) {
        // The SASL layer keeps only its own summary; the server's refusal is its last line.
        const QString reply = fromBytes(state.lastReply);
        const bool refusal = reply.size() >= 3 && (reply.startsWith(u'4') || reply.startsWith(u'5'));
        throw KalvenorError(QStringLiteral("Server %1 odmítl přihlášení: %2")
                                .arg(server, refusal ? reply : fromBytes(e->response())));
    }
    if (auto *e = dynamic_cast<const vmime::exceptions::command_error *>(&error)) {
        if (options.TransportSecurity == SmtpOptions::Security::StartTls && !state.sentStartTls)
            throw KalvenorError(
                QStringLiteral("Server %1 nenabízí šifrované spojení (STARTTLS): přihlašovací údaje "
                               "ani zpráva nebyly odeslány.")
                    .arg(server));
        throw KalvenorError(QStringLiteral("Server %1 odmítl %2: %3")
                                .arg(server, commandName(e->command()), fromBytes(e->response())));
    }
    if (auto *e = dynamic_cast<const vmime::exceptions::connection_greeting_error *>(&error))
        throw KalvenorError(
            QStringLiteral("Server %1 odmítl spojení: %2").arg(server, fromBytes(e->response())));
    if (!state.greeted && dynamic_cast<const vmime::exceptions::connection_error *>(&error) && error.other()
        && QString::fromLocal8Bit(error.other()->what())
               == QString::fromLocal8Bit(std::strerror(ETIMEDOUT))) {
        // The client names every connection that failed a time-out, also one the server refused at
        // once; our own limit did not run out (see above), so the time-out text would mislead.
        throw KalvenorError(
            QStringLiteral("K serveru %1 se nelze připojit: server na portu %2 spojení odmítl "
                           "nebo není dostupný.")
                .arg(server)
                .arg(options.Port));
    }
    if (dynamic_cast<const vmime::exceptions::tls_exception *>(&error))
        throw KalvenorError(QStringLiteral("Šifrované spojení se serverem %1 se nepodařilo navázat: %2")
                                .arg(server, detailOf(error)));
    if (dynamic_cast<const vmime::exceptions::socket_exception *>(&error)
        || dynamic_cast<const vmime::exceptions::system_error *>(&error)
        || dynamic_cast<const vmime::exceptions::not_connected *>(&error)
        || dynamic_cast<const vmime::exceptions::invalid_response *>(&error)) {
        if (!state.greeted)
            throw KalvenorError(
                QStringLiteral("K serveru %1 se nelze připojit: %2").arg(server, detailOf(error)));
        throw KalvenorError(QStringLiteral("Spojení se serverem %1 bylo přerušeno %2: %3")
                                .arg(server, stepName(state.step), detailOf(error)));
    }
    // The TLS layer reports a socket that went away as a plain error.
    if (state.greeted)
        throw KalvenorError(QStringLiteral("Spojení se serverem %1 bylo přerušeno %2: %3")
                                .arg(server, stepName(state.step), detailOf(error)));
    throw KalvenorError(
        QStringLiteral("Poptávku se nepodařilo odeslat přes server %1: %2").arg(server, detailOf(error)));
}

// RFC 5322 atext.
bool isAtext(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(QChar(c));
}

bool isDotAtom(QStringView text)
{
    if (text.isEmpty())
        return false;
    const auto parts = text.split(u'.');
    for (QStringView part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part) {
            if (!isAtext(c.unicode()))
                return false;
        }
    }
    return true;
}

// "..." with printable ASCII, a backslash quoting one printable character.
bool isQuotedString(QStringView text)
{
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"'))
        return false;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\') {
            ++i;
            if (i >= text.size() - 1 || text[i].unicode() < 0x20 || text[i].unicode() > 0x7e)
                return false;
        } else if (c < 0x20 || c > 0x7e || c == u'"') {
            return false;
        }
    }
    return true;
}

bool isDomainLiteral(QStringView text)
{
    if (text.size() < 3 || !text.startsWith(u'[') || !text.endsWith(u']'))
        return false;
    for (QChar c : text.mid(1, text.size() - 2)) {
        const char16_t u = c.unicode();
        if (u < 0x21 || u > 0x7e || u == u'[' || u == u']' || u == u'\\')
            return false;
    }
    return true;
}

const char *mediaTypeFor(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? "application/pdf"
                                                                          : "application/octet-stream";
}

QString removeSecret(QString text, const QString &secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("****"));
    return text;
}

} // namespace

bool ParseSmtpSecurity(const QString &text, SmtpOptions::Security *security)
{
    const QString t = text.trimmed().toLower();
    if (t == u"starttls")
        *security = SmtpOptions::Security::StartTls;
    else if (t == u"tls")
        *security = SmtpOptions::Security::Tls;
    else if (t == u"none")
        *security = SmtpOptions::Security::None;
    else
        return false;
    return true;
}

bool IsMailAddress(const QString &address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0 || at == address.size() - 1)
        return false;
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    return (isDotAtom(local) || isQuotedString(local)) && (isDotAtom(domain) || isDomainLiteral(domain));
}

bool SendMail(const QStringList &Sender, const QStringList &Recipient, const QString &Subject,
              const QString &Body, const QStringList &Attachments, const QString &Host,
              const QString &UserName, const QString &Password, const SmtpOptions &Options)
{
    const QString senderName = Sender.value(0);
    const QString senderAddress = Sender.isEmpty() ? QString() : Sender.last();
    const QString recipientName = Recipient.value(0);
    const QString recipientAddress = Recipient.isEmpty() ? QString() : Recipient.last();

    // Everything that can be checked without the server is checked before connecting.
    if (!IsMailAddress(senderAddress))
        throw KalvenorError(
            QStringLiteral("E-mailová adresa odesílatele „%1“ není platná. Opravte ji v údajích o "
                           "zákazníkovi (Nástroje, Uživatel).")
                .arg(senderAddress));
    if (!IsMailAddress(recipientAddress))
        throw KalvenorError(
            QStringLiteral("E-mailová adresa příjemce „%1“ není platná (InquiryAddress v souboru "
                           "install.ini).")
                .arg(recipientAddress));
    if (Host.trimmed().isEmpty())
        throw KalvenorError(
            QStringLiteral("Není zadán server pro odesílání pošty (SmtpHost v souboru install.ini)."));
    if (Options.TransportSecurity == SmtpOptions::Security::None && !UserName.isEmpty())
        throw KalvenorError(QStringLiteral("Přihlášení k serveru bez šifrovaného spojení není dovoleno: pro "
                                           "SmtpUser nastavte v souboru install.ini SmtpSecurity na starttls "
                                           "nebo tls."));

    QString bodyText;
    for (const QString &line : SplitTextLines(Body))
        bodyText += line + QStringLiteral("\r\n");

    struct FileData
    {
        QString name;
        QByteArray bytes;
    };
    std::vector<FileData> files;
    for (const QString &path : Attachments) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw KalvenorError(QStringLiteral("Přílohu „%1“ nelze přečíst: %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw KalvenorError(QStringLiteral("Přílohu „%1“ nelze přečíst: %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        const QString name = QFileInfo(path).fileName();
        files.push_back({name, bytes});
        bodyText += QStringLiteral("  ") + name + QStringLiteral("\r\n");
    }
    bodyText += QStringLiteral(" \r\n");
    const QString note = Options.Note.trimmed();
    if (!note.isEmpty()) {
        bodyText += QStringLiteral("[ Note ]\r\n");
        for (const QString &line : SplitTextLines(note))
            bodyText += QStringLiteral("  ") + line + QStringLiteral("\r\n");
        bodyText += QStringLiteral(" \r\n");
    }

    const QString server = Host.trimmed();
    AttemptState state;
    try {
        vmime::messageBuilder builder;
        builder.setExpeditor(
            vmime::mailbox(displayName(senderName), vmime::emailAddress(senderAddress.toStdString())));
        vmime::addressList to;
        to.appendAddress(vmime::make_shared<vmime::mailbox>(
            displayName(recipientName), vmime::emailAddress(recipientAddress.toStdString())));
        builder.setRecipients(to);
        builder.setSubject(vmime::text(headerWord(Subject)));

        const EncodedText body = encodeText(bodyText);
        builder.getTextPart()->setCharset(body.charset);
        builder.getTextPart()->setText(vmime::make_shared<vmime::stringContentHandler>(body.bytes));

        for (const FileData &file : files) {
            auto content = vmime::make_shared<vmime::stringContentHandler>(file.bytes.toStdString());
            builder.appendAttachment(vmime::make_shared<vmime::defaultAttachment>(
                content, vmime::mediaType(mediaTypeFor(file.name)), vmime::text(), headerWord(file.name)));
        }

        vmime::shared_ptr<vmime::message> message = builder.construct();
        vmime::shared_ptr<vmime::header> header = message->getHeader();
        header->Date()->setValue(vmime::datetime::now());
        header->appendField(vmime::headerFieldFactory::getInstance()->create("X-Mailer", "MS Outlook"));

        vmime::shared_ptr<vmime::net::session> session = vmime::net::session::create();
        const bool implicitTls = Options.TransportSecurity == SmtpOptions::Security::Tls;
        const vmime::utility::url url(implicitTls ? "smtps" : "smtp", server.toStdString(), Options.Port);
        vmime::shared_ptr<vmime::net::transport> transport = session->getTransport(url);
        if (Options.TransportSecurity == SmtpOptions::Security::StartTls) {
            transport->setProperty("connection.tls", true);
            transport->setProperty("connection.tls.required", true);
        } else {
            transport->setProperty("connection.tls", false);
        }
        transport->setProperty("options.need-authentication", !UserName.isEmpty());
        if (!UserName.isEmpty()) {
            transport->setProperty("auth.username", UserName.toStdString());
            transport->setProperty("auth.password", Password.toStdString());
        }
        transport->setCertificateVerifier(vmime::make_shared<TrustStoreVerifier>(&state, Options.CaFile));
        transport->setTimeoutHandlerFactory(
            vmime::make_shared<StepTimeoutFactory>(&state, Options.TimeoutSeconds, Options.Cancel));
        transport->setTracerFactory(vmime::make_shared<StepTracerFactory>(&state, Options.Progress));

        if (Options.Progress)
            Options.Progress(SmtpOptions::Step::Connecting);
        transport->connect();
        // The connection closes on every path, the error of the attempt being the one reported.
        try {
            transport->send(message);
        } catch (...) {
            state.abandoned = true;
            try {
                transport->disconnect();
            } catch (...) {
            }
            throw;
        }
        try {
            transport->disconnect();
        } catch (...) {
            // The server has accepted the message; a lost goodbye changes nothing.
        }
    } catch (const vmime::exception &error) {
        try {
            raiseFailure(error, state, server, Options);
        } catch (const KalvenorError &failure) {
            throw KalvenorError(removeSecret(failure.message(), Password));
        }
    } catch (const std::exception &error) {
        // The platform's socket errors come through here.
        if (state.cancelled || (Options.Cancel && Options.Cancel->load()))
            throw SendMailCancelled();
        const QString detail = QString::fromLocal8Bit(error.what());
        const QString text = state.greeted
                                 ? QStringLiteral("Spojení se serverem %1 bylo přerušeno %2: %3")
                                       .arg(server, stepName(state.step), detail)
                                 : QStringLiteral("K serveru %1 se nelze připojit: %2").arg(server, detail);
        throw KalvenorError(removeSecret(text, Password));
    }
    return true;
}
