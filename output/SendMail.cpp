#include "output/SendMail.h"

#include "util/KalvenorError.h"
#include "util/Latin2Text.h"
#include "util/NativeFile.h"
#include "util/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <vmime/vmime.hpp>
#include <vmime/net/smtp/SMTPExceptions.hpp>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#ifndef _WIN32
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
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
    bool replyTooLong = false;  // a reply went past the bounds below
    std::string malformedReply; // a reply line that is no SMTP reply line
    int replyLines = 0;         // lines of the reply now being read
    Clock::time_point replyDeadline = Clock::time_point::max(); // for the whole of that reply
    QString certificateProblem; // set by the verifier when it refused the server
    std::string lastReply;      // the server's last line: its own words for a refusal
};

// RFC 5321 allows 512 octets a reply line with its CR LF. A reply of more lines than any server
// sends (an EHLO reply has a dozen), or more bytes than such lines hold, ends the attempt: a
// server must not keep us reading for ever nor fill the memory.
constexpr size_t MaxReplyLineLength = 510;
constexpr int MaxReplyLines = 100;
// Bytes received between two of our writes; generous enough for the TLS handshake's flight of
// certificates, which arrives the same way.
constexpr size_t MaxReceivedBytes = 256 * 1024;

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
    } else if (const std::optional<QByteArray> bytes = ToLatin2(text)) {
        // A Qt without the encoder: the same bytes from our own table.
        return {bytes->toStdString(), vmime::charset(MailCharset)};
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
// readers that refuse control characters in names still read the sender. No regular
// expression: this runs on the inquiry's worker thread, and in the Windows build that thread
// crashed as it ended, in the destructor of Qt's per-thread stack for regular expressions
// (a thread_local of Qt's DLL, ended by the MinGW runtime).
vmime::text displayName(const QString &stored)
{
    QString text;
    text.reserve(stored.size());
    bool inBreak = false;
    for (const QChar c : stored) {
        const bool lineBreak = c == u'\r' || c == u'\n';
        if (!lineBreak)
            text += c;
        else if (!inBreak)
            text += u' ';
        inBreak = lineBreak;
    }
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
        const Clock::time_point now = Clock::now();
        return m_state->abandoned || cancelRequested() || now - m_start >= m_limit
               || now >= m_state->replyDeadline;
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
        m_state->replyLines = 0;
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
        if (++m_state->replyLines > MaxReplyLines || line.size() > MaxReplyLineLength) {
            m_state->replyTooLong = true;
            throw vmime::exceptions::invalid_response("", "reply too long");
        }
        if (!IsSmtpReplyLine(line)) {
            m_state->malformedReply = line;
            throw vmime::exceptions::invalid_response("", line);
        }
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

#ifndef _WIN32
// What a failed socket call means, in Czech, with the system's own words after it.
std::string SocketErrorText(int error)
{
    const char *meaning = "chyba síťového spojení";
    switch (error) {
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
        meaning = "server spojení ukončil";
        break;
    case ECONNREFUSED:
        meaning = "server spojení odmítl";
        break;
    case ETIMEDOUT:
        meaning = "spojení vypršelo";
        break;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        meaning = "server není dostupný";
        break;
    default:
        break;
    }
    return std::string(meaning) + " (" + std::strerror(error) + ")";
}

// The connection's own socket on POSIX systems: the platform socket of the mail library gives no
// way to turn off Nagle's algorithm, and with it a command written after a small one waits for
// the server's delayed acknowledgement (40 ms a time on Linux). It waits with poll() for what it
// needs, in slices of at most 50 ms so that the time-out handler and Cancel are asked often.
class StreamSocket : public vmime::net::socket
{
public:
    explicit StreamSocket(vmime::shared_ptr<vmime::net::timeoutHandler> handler)
        : m_handler(std::move(handler))
    {}
    ~StreamSocket() override { closeSocket(); }

    void connect(const vmime::string &address, const vmime::port_t port) override
    {
        closeSocket();
        m_address = address;
        if (m_tracer)
            m_tracer->traceSend("Connecting to " + address);
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo *found = nullptr;
        const std::string service = std::to_string(port);
        const int resolved = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
        if (resolved != 0)
            throw vmime::exceptions::connection_error(
                "", vmime::exceptions::socket_exception(
                        resolved == EAI_SYSTEM ? SocketErrorText(errno).c_str() : ::gai_strerror(resolved)));
        int error = ECONNREFUSED;
        if (m_handler)
            m_handler->resetTimeOut();
        for (addrinfo *a = found; a && m_fd < 0; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) {
                error = errno;
                continue;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
                m_fd = fd;
            } else if (errno != EINPROGRESS) {
                error = errno;
                ::close(fd);
            } else if (waitConnected(fd, &error)) {
                m_fd = fd;
            } else {
                ::close(fd);
            }
        }
        ::freeaddrinfo(found);
        if (m_fd < 0)
            throw vmime::exceptions::connection_error(
                "", vmime::exceptions::socket_exception(SocketErrorText(error)));
    }

    void disconnect() override
    {
        if (m_fd >= 0 && m_tracer)
            m_tracer->traceSend("Disconnecting");
        closeSocket();
    }
    bool isConnected() const override { return m_fd >= 0; }

    bool waitForRead(const int msecs) override { return waitFor(POLLIN, msecs); }
    bool waitForWrite(const int msecs) override { return waitFor(POLLOUT, msecs); }

    void receive(vmime::string &buffer) override
    {
        vmime::byte_t bytes[16384];
        const size_t n = receiveRaw(bytes, sizeof bytes);
        buffer.assign(reinterpret_cast<const char *>(bytes), n);
    }
    size_t receiveRaw(vmime::byte_t *buffer, const size_t count) override
    {
        m_status &= ~STATUS_WOULDBLOCK;
        if (!waitFor(POLLIN, 50)) {
            m_status |= STATUS_WOULDBLOCK;
            return 0;
        }
        const ssize_t n = ::recv(m_fd, buffer, count, MSG_DONTWAIT);
        if (n > 0) {
            if (m_handler)
                m_handler->resetTimeOut();
            return size_t(n);
        }
        if (n == 0)
            fail(ENOTCONN);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            fail(errno);
        m_status |= STATUS_WOULDBLOCK;
        return 0;
    }

    void send(const vmime::string &buffer) override
    {
        sendRaw(reinterpret_cast<const vmime::byte_t *>(buffer.data()), buffer.size());
    }
    void send(const char *str) override
    {
        sendRaw(reinterpret_cast<const vmime::byte_t *>(str), std::strlen(str));
    }
    void sendRaw(const vmime::byte_t *buffer, const size_t count) override
    {
        size_t done = 0;
        while (done < count) {
            done += sendRawNonBlocking(buffer + done, count - done);
            if (done < count)
                waitFor(POLLOUT, 50);
        }
        if (m_handler)
            m_handler->resetTimeOut();
    }
    size_t sendRawNonBlocking(const vmime::byte_t *buffer, const size_t count) override
    {
        m_status &= ~STATUS_WOULDBLOCK;
        const ssize_t n = ::send(m_fd, buffer, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return size_t(n);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            fail(errno);
        m_status |= STATUS_WOULDBLOCK;
        checkTimeOut();
        return 0;
    }

    size_t getBlockSize() const override { return 16384; }
    unsigned int getStatus() const override { return m_status; }
    const vmime::string getPeerName() const override { return m_address; }
    const vmime::string getPeerAddress() const override { return m_address; }
    vmime::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override { return m_handler; }
    void setTracer(vmime::shared_ptr<vmime::net::tracer> tracer) override { m_tracer = tracer; }
    vmime::shared_ptr<vmime::net::tracer> getTracer() override { return m_tracer; }

private:
    [[noreturn]] void fail(int error) { throw vmime::exceptions::socket_exception(SocketErrorText(error)); }

    void checkTimeOut()
    {
        if (m_handler && m_handler->isTimeOut()) {
            if (!m_handler->handleTimeOut())
                throw vmime::exceptions::operation_timed_out();
            m_handler->resetTimeOut();
        }
    }

    // True once the socket is ready for `events`; false when `msecs` passed first.
    bool waitFor(short events, int msecs)
    {
        if (m_fd < 0)
            throw vmime::exceptions::not_connected();
        const auto end = Clock::now() + std::chrono::milliseconds(msecs);
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{m_fd, events, 0};
            const int ready = ::poll(&p, 1, int(std::clamp<long long>(left, 0, 50)));
            if (ready > 0)
                return true; // readable, writable, or an error that the next call reports
            if (ready < 0 && errno != EINTR)
                fail(errno);
            checkTimeOut();
            if (left <= 0)
                return false;
        }
    }

    bool waitConnected(int fd, int *error)
    {
        while (true) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready > 0) {
                int soError = 0;
                socklen_t length = sizeof soError;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) < 0)
                    soError = errno;
                if (soError == 0)
                    return true;
                *error = soError;
                return false;
            }
            if (ready < 0 && errno != EINTR) {
                *error = errno;
                return false;
            }
            if (m_handler && m_handler->isTimeOut() && !m_handler->handleTimeOut()) {
                ::close(fd);
                throw vmime::exceptions::operation_timed_out();
            }
        }
    }

    void closeSocket()
    {
        if (m_fd >= 0) {
            ::shutdown(m_fd, SHUT_RDWR);
            ::close(m_fd);
            m_fd = -1;
        }
    }

    vmime::shared_ptr<vmime::net::timeoutHandler> m_handler;
    vmime::shared_ptr<vmime::net::tracer> m_tracer;
    vmime::string m_address;
    int m_fd = -1;
    unsigned int m_status = 0;
};
#endif

// The connection as the client sees it, over the platform's socket. It keeps the client's writes
// until the client waits for the server, so that a command, or a piece of the message, goes out
// in one packet: small writes would wait on the peer's delayed acknowledgement. It also holds
// the server to a deadline for each whole reply, counted from our last write, and bounds what a
// reply may bring; the client's own time-out only limits the wait for the next byte.
class GuardedSocket : public vmime::net::socket
{
public:
    GuardedSocket(vmime::shared_ptr<vmime::net::socket> inner, AttemptState *state, int seconds)
        : m_inner(std::move(inner)),
          m_state(state),
          m_limit(std::chrono::seconds(seconds))
    {}

    void connect(const vmime::string &address, const vmime::port_t port) override
    {
        m_host = address;
        m_state->replyDeadline = Clock::now() + m_limit; // the greeting's
        m_inner->connect(address, port);
        m_state->replyDeadline = Clock::now() + m_limit;
        m_received = 0;
    }
    void disconnect() override
    {
        // The goodbye of the encryption is the last write; an abandoned attempt sends nothing more.
        if (!m_state->abandoned) {
            try {
                flush();
            } catch (...) {
            }
        }
        m_pending.clear();
        m_inner->disconnect();
    }
    bool isConnected() const override { return m_inner->isConnected(); }

    bool waitForRead(const int msecs) override
    {
        flush();
        checkDeadline();
        return m_inner->waitForRead(std::min(msecs, 50));
    }
    bool waitForWrite(const int msecs) override
    {
        flush();
        return m_inner->waitForWrite(msecs);
    }

    void receive(vmime::string &buffer) override
    {
        vmime::byte_t bytes[16384];
        const size_t n = receiveRaw(bytes, sizeof bytes);
        buffer.assign(reinterpret_cast<const char *>(bytes), n);
    }
    size_t receiveRaw(vmime::byte_t *buffer, const size_t count) override
    {
        flush();
        checkDeadline();
        const size_t n = m_inner->receiveRaw(buffer, count);
        m_received += n;
        if (m_received > MaxReceivedBytes) {
            m_state->replyTooLong = true;
            throw vmime::exceptions::invalid_response("", "reply too long");
        }
        return n;
    }

    void send(const vmime::string &buffer) override
    {
        sendRaw(reinterpret_cast<const vmime::byte_t *>(buffer.data()), buffer.size());
    }
    void send(const char *str) override
    {
        sendRaw(reinterpret_cast<const vmime::byte_t *>(str), std::strlen(str));
    }
    void sendRaw(const vmime::byte_t *buffer, const size_t count) override
    {
        m_pending.append(reinterpret_cast<const char *>(buffer), count);
        if (m_pending.size() >= FlushSize)
            flush();
    }
    size_t sendRawNonBlocking(const vmime::byte_t *buffer, const size_t count) override
    {
        sendRaw(buffer, count);
        return count;
    }

    size_t getBlockSize() const override { return m_inner->getBlockSize(); }
    unsigned int getStatus() const override { return m_inner->getStatus(); }
    // The certificate must name the host we were told to reach; the platform's socket would put a
    // reverse lookup of a numeric address in its place: a name the network's DNS picks.
    const vmime::string getPeerName() const override { return m_host; }
    const vmime::string getPeerAddress() const override { return m_inner->getPeerAddress(); }
    vmime::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override
    {
        return m_inner->getTimeoutHandler();
    }
    void setTracer(vmime::shared_ptr<vmime::net::tracer> tracer) override { m_inner->setTracer(tracer); }
    vmime::shared_ptr<vmime::net::tracer> getTracer() override { return m_inner->getTracer(); }

private:
    static constexpr size_t FlushSize = 64 * 1024;

    void flush()
    {
        if (m_pending.empty())
            return;
        const std::string bytes = std::move(m_pending);
        m_pending.clear();
        m_inner->sendRaw(reinterpret_cast<const vmime::byte_t *>(bytes.data()), bytes.size());
        // What the server sends from now on answers this write.
        m_state->replyDeadline = Clock::now() + m_limit;
        m_received = 0;
    }

    void checkDeadline()
    {
        if (m_state->abandoned || Clock::now() >= m_state->replyDeadline) {
            if (!m_state->abandoned && !m_state->cancelled)
                m_state->timedOut = true;
            m_state->abandoned = true;
            throw vmime::exceptions::operation_timed_out();
        }
    }

    vmime::shared_ptr<vmime::net::socket> m_inner;
    AttemptState *m_state;
    Clock::duration m_limit;
    std::string m_pending;
    size_t m_received = 0;
    vmime::string m_host;
};

class GuardedSocketFactory : public vmime::net::socketFactory
{
public:
    GuardedSocketFactory(AttemptState *state, int seconds)
        : m_state(state),
          m_seconds(seconds)
    {}

    vmime::shared_ptr<vmime::net::socket> create() override { return create(nullptr); }
    vmime::shared_ptr<vmime::net::socket> create(vmime::shared_ptr<vmime::net::timeoutHandler> th) override
    {
#ifdef _WIN32
        vmime::shared_ptr<vmime::net::socket> inner =
            vmime::platform::getHandler()->getSocketFactory()->create(th);
#else
        auto inner = vmime::make_shared<StreamSocket>(th);
#endif
        return vmime::make_shared<GuardedSocket>(inner, m_state, m_seconds);
    }

private:
    AttemptState *m_state;
    int m_seconds;
};

// The system's trusted certificates, read once for the run: reading the store takes longer than
// all the rest of an inquiry. Used under the mutex only.
std::mutex &systemTrustMutex()
{
    static std::mutex mutex;
    return mutex;
}

gnutls_x509_trust_list_t systemTrust()
{
    static gnutls_x509_trust_list_t trust = [] {
        gnutls_x509_trust_list_t list = nullptr;
        if (gnutls_x509_trust_list_init(&list, 0) < 0)
            return static_cast<gnutls_x509_trust_list_t>(nullptr);
        gnutls_x509_trust_list_add_system_trust(list, 0, 0);
        return list;
    }();
    return trust;
}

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
        std::vector<gnutls_x509_crt_t> certificates;
        gnutls_x509_trust_list_t fileTrust = nullptr;
        auto release = [&] {
            for (gnutls_x509_crt_t c : certificates)
                gnutls_x509_crt_deinit(c);
            if (fileTrust)
                gnutls_x509_trust_list_deinit(fileTrust, 1);
        };

        if (!m_caFile.isEmpty()) {
            // Read here rather than by name in the TLS library, which takes an 8-bit name: on
            // Windows that is the ANSI code page, in which a folder named in Czech may not exist.
            NativeFile file(m_caFile);
            QByteArray pem;
            if (file.open(QIODevice::ReadOnly))
                pem = file.readAll();
            const gnutls_datum_t cas{reinterpret_cast<unsigned char *>(pem.data()),
                                     static_cast<unsigned>(pem.size())};
            if (gnutls_x509_trust_list_init(&fileTrust, 0) < 0)
                refuse(QStringLiteral("Certifikát serveru %1 nelze ověřit.").arg(host));
            if (pem.isEmpty() || file.error() != QFileDevice::NoError
                || gnutls_x509_trust_list_add_trust_mem(fileTrust, &cas, nullptr, GNUTLS_X509_FMT_PEM, 0, 0)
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
        auto verifyWith = [&](gnutls_x509_trust_list_t trust, unsigned int *status) {
            *status = 0;
            const int rc = gnutls_x509_trust_list_verify_crt2(trust, certificates.data(),
                                                              static_cast<unsigned>(certificates.size()),
                                                              purpose, 1, 0, status, nullptr);
            if (rc < 0)
                *status |= GNUTLS_CERT_INVALID | GNUTLS_CERT_SIGNER_NOT_FOUND;
            return *status == 0;
        };

        // The installation's own authorities first: the system's store is the slow part.
        unsigned int status = 0;
        if (fileTrust && verifyWith(fileTrust, &status)) {
            release();
            return;
        }
        const unsigned int fileStatus = fileTrust ? status : unsigned(GNUTLS_CERT_SIGNER_NOT_FOUND);
        bool trusted = false;
        {
            const std::lock_guard<std::mutex> lock(systemTrustMutex());
            gnutls_x509_trust_list_t system = systemTrust();
            trusted = system && verifyWith(system, &status);
            if (!system)
                status = GNUTLS_CERT_INVALID | GNUTLS_CERT_SIGNER_NOT_FOUND;
        }
        release();
        if (trusted)
            return;
        // The reason told is that of the authority that knew the server's chain, if any did.
        if (!(fileStatus & GNUTLS_CERT_SIGNER_NOT_FOUND))
            status = fileStatus;
        if ((status & GNUTLS_CERT_UNEXPECTED_OWNER) && !(status & GNUTLS_CERT_SIGNER_NOT_FOUND))
            refuse(QStringLiteral("Certifikát serveru nepatří k názvu %1: spojení bylo ukončeno.").arg(host));
        if (status & GNUTLS_CERT_EXPIRED)
            refuse(
                QStringLiteral("Platnost certifikátu serveru %1 vypršela: spojení bylo ukončeno.").arg(host));
        refuse(
            QStringLiteral("Certifikát serveru %1 není vydán důvěryhodnou autoritou: spojení bylo ukončeno.")
                .arg(host));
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

// A line of the server's for a message: printable ASCII only, and not too long to read.
QString printable(const std::string &line)
{
    QString text;
    for (char c : line.substr(0, 80))
        text += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar(u'?');
    if (line.size() > 80)
        text += QStringLiteral("…");
    return text;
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

// A message of the library or the system as one line within ours: Windows ends its socket
// error texts with a line break.
QString systemText(const char *text)
{
    return QString::fromLocal8Bit(text).trimmed();
}

// The innermost message of a chain of client errors, for the rare kinds we do not name.
QString detailOf(const vmime::exception &error)
{
    QString text = systemText(error.what());
    for (const vmime::exception *e = error.other(); e; e = e->other()) {
        const QString inner = systemText(e->what());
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
    if (state.replyTooLong)
        throw KalvenorError(QStringLiteral("Server %1 poslal %2 příliš dlouhou odpověď (přes %3 řádků "
                                           "nebo přes %4 znaků na řádku): pokus byl ukončen.")
                                .arg(server, stepName(state.step))
                                .arg(MaxReplyLines)
                                .arg(MaxReplyLineLength + 2));
    if (!state.malformedReply.empty())
        throw KalvenorError(
            QStringLiteral("Server %1 odpověděl %2 v nesprávném tvaru: „%3“. Pokus byl ukončen; "
                           "zpráva nemusela být přijata.")
                .arg(server, stepName(state.step), printable(state.malformedReply)));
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
    if (!state.greeted && dynamic_cast<const vmime::exceptions::connection_error *>(&error)) {
        // Our own limit did not run out (see above): the server refused or cannot be reached.
        const QString detail = error.other() ? systemText(error.other()->what()) : QString();
        throw KalvenorError(
            QStringLiteral("K serveru %1 se nelze připojit: server na portu %2 spojení odmítl "
                           "nebo není dostupný.")
                .arg(server)
                .arg(options.Port)
            + (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    }
    if (dynamic_cast<const vmime::exceptions::tls_exception *>(&error))
        throw KalvenorError(QStringLiteral("Šifrované spojení se serverem %1 se nepodařilo navázat (%2).")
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

bool IsSmtpReplyLine(const std::string &line)
{
    // Reply-line: a code of three digits, then a blank (last line), a hyphen (more lines follow)
    // or the end of the line.
    auto digit = [&](size_t i, char high) { return line[i] >= '0' && line[i] <= high; };
    if (line.size() < 3 || !(line[0] >= '2' && line[0] <= '5') || !digit(1, '5') || !digit(2, '9'))
        return false;
    return line.size() == 3 || line[3] == ' ' || line[3] == '-';
}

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
    const QString fromAddress = Options.SenderAddress.isEmpty() ? senderAddress : Options.SenderAddress;
    if (!IsMailAddress(fromAddress))
        throw KalvenorError(QStringLiteral("Adresa odesílatele „%1“ (SenderAddress v souboru install.ini) "
                                           "není platná e-mailová adresa.")
                                .arg(fromAddress));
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
            vmime::mailbox(displayName(senderName), vmime::emailAddress(fromAddress.toStdString())));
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
        if (fromAddress != senderAddress)
            header->ReplyTo()->setValue(vmime::make_shared<vmime::mailbox>(
                displayName(senderName), vmime::emailAddress(senderAddress.toStdString())));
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
        transport->setSocketFactory(vmime::make_shared<GuardedSocketFactory>(&state, Options.TimeoutSeconds));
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
        const QString detail = systemText(error.what());
        const QString text = state.greeted
                                 ? QStringLiteral("Spojení se serverem %1 bylo přerušeno %2: %3")
                                       .arg(server, stepName(state.step), detail)
                                 : QStringLiteral("K serveru %1 se nelze připojit: %2").arg(server, detail);
        throw KalvenorError(removeSecret(text, Password));
    }
    return true;
}
