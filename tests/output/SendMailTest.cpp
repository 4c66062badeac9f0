// SendMail against aiosmtpd on loopback: what arrives, and how every failure reads.
#include "output/SendMail.h"
#include "SmtpTestServer.h"
#include "util/KalvenorError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The address doubles as login name and, in InstallationSenderWithCustomerInReplyTo, as the sender
// address. Together with Password it forms the default credentials of send().
const QString User = QStringLiteral("inquiry@aldermont.test");
// The Fault table below is made of plain char pointers and so repeats this text in its rows
// instead of using the constant. A change here has to be made there too, or those rows fail at the
// login instead of at the fault they name.
const QString Password = QStringLiteral("s3cret-Pa55");
const QString Inquiry = QStringLiteral("poptavky@aldermont.test");
const QString Maker = QStringLiteral("ALDERMONT Kalvenor Designer");
const QString Subject = QStringLiteral("Kalvenor Pre-order");

// The test server hands raw bytes over as base64 text, since JSON strings can't hold arbitrary
// bytes. A missing key or a value that is no string gives an empty array, which then fails the
// comparison with the expected bytes.
QByteArray fromBase64(const QJsonValue &value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

class SendMailTest : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts with both attachments on disk. A fatal failure
    // here makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_FALSE(SmtpTestServer::CertificateFolder().isEmpty());
        // Every byte value, so that any transfer encoding fault shows.
        for (int i = 0; i < 4096; ++i)
            pdfBytes.append(char((i * 7 + i / 256) & 0xff));
        // Holds CR LF line ends and a non-ASCII letter, so a transfer that treats the attachment
        // as text and changes either is caught by the byte comparison.
        designBytes = QByteArrayLiteral("KVR$DSN\r\n1\r\nJemné zrno\r\n");
        // The blanks in this name matter: the file name has to come back whole from the
        // attachment's header, not cut at the first blank.
        pdf = folder.filePath(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
        design = folder.filePath(QStringLiteral("vzorek.KVA"));
        writeFile(pdf, pdfBytes);
        writeFile(design, designBytes);
    }

    // ASSERT_TRUE can only be used in a function that returns void. On failure it leaves just this
    // function, but the recorded fatal failure still keeps the test body from running. The QFile
    // closes at the end of the scope, so the bytes are on disk when the caller goes on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Reads the port at the moment of the call, so the tests start the server first. The CA file
    // is the one that the server's certificate is checked against; certificates from elsewhere are
    // meant to fail with it.
    SmtpOptions options(int timeout = 10) const
    {
        SmtpOptions o;
        o.Port = server.port();
        o.TimeoutSeconds = timeout;
        o.CaFile = SmtpTestServer::CertificateFolder() + QStringLiteral("/ca.pem");
        return o;
    }

    // Recipient, subject and the two attachments are fixed, in the order PDF, then design. A test
    // that needs another recipient or other attachments calls SendMail directly. Failures come out
    // as exceptions and are not caught here.
    bool send(const QString &name, const QString &address, const QString &body, const SmtpOptions &o,
              const QString &host = QStringLiteral("127.0.0.1"), const QString &user = User,
              const QString &password = Password)
    {
        return SendMail({name, address}, {Maker, Inquiry}, Subject, body, {pdf, design}, host, user, password,
                        o);
    }

    // Members are destroyed in reverse order, so the server goes before the folder with its files.
    // GoogleTest builds a new fixture for each test, so each one has its own server object and
    // folder.
    QTemporaryDir folder;
    QString pdf, design;
    // pdfBytes is 16 blocks of 256 bytes. As 7 is odd, i * 7 meets each byte value once per block,
    // and i / 256 shifts each block by one: block 0 begins 0, 7, 14, and block 1 begins with 1, as
    // (256 * 7 + 1) & 0xff is 1.
    QByteArray pdfBytes, designBytes;
    SmtpTestServer server;
};

// Sends one message with non-ASCII text in name and body, then checks it in layers: the SMTP
// envelope and login as the server saw them, then headers, body and attachments as parsed from the
// stored message.
TEST_F(SendMailTest, DeliversEveryFieldBodyLineAndBothAttachments)
{
    ASSERT_TRUE(server.start());
    const QString name = QStringLiteral("Žluťoučký kůň");
    // The text stops right after the heading of the file list. SendMail adds the attachment names
    // itself, which is why bodyText below is longer than what is passed in.
    const QString body = QStringLiteral("\r\n[ From ]\r\n  Žluťoučký kůň\r\n  Úzká 5\r\n  301 00 Plzeň\r\n"
                                        "  123 456 789\r\n \r\n[ Files ]\r\n");
    // A mail date has whole seconds only. A message sent at 12:00:00.7 carries 12:00:00 and would
    // seem older than an exact start time, so both ends get two seconds of slack.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_TRUE(send(name, QStringLiteral("kun@example.cz"), body, options()));
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);

    ASSERT_EQ(server.messageCount(), 1);
    const QJsonObject envelope = server.envelope(1);
    EXPECT_EQ(envelope.value(u"mail_from").toString(), QStringLiteral("kun@example.cz"));
    // Comparing the whole array also proves that there is no second recipient.
    EXPECT_EQ(envelope.value(u"rcpt_tos").toArray(), QJsonArray{Inquiry});
    EXPECT_TRUE(envelope.value(u"tls").toBool());
    // Fatal, because login(1) on the next line needs an attempt to exist.
    ASSERT_EQ(server.loginAttempts(), 1);
    EXPECT_TRUE(server.login(1).value(u"tls").toBool()) << "the password went out before encryption";

    const QJsonObject m = SmtpTestServer::Parse(server.messagePath(1));
    EXPECT_EQ(m.value(u"defects").toArray().size(), 0);
    // The inner parentheses keep the preprocessor from splitting the macro's argument at the
    // commas within the braces. The expected value is a list with one pair of display name and
    // address.
    EXPECT_EQ(m.value(u"from").toArray(), (QJsonArray{QJsonArray{name, QStringLiteral("kun@example.cz")}}));
    EXPECT_EQ(m.value(u"to").toArray(), (QJsonArray{QJsonArray{Maker, Inquiry}}));
    QStringList names;
    QString subject, mailer;
    // Each header arrives as a pair of name and value. Header names don't depend on case, so they
    // are compared without it and collected in lower case for the checks that follow.
    for (const QJsonValue &h : m.value(u"headers").toArray()) {
        const QString key = h.toArray().at(0).toString();
        names << key.toLower();
        if (key.compare(u"Subject", Qt::CaseInsensitive) == 0)
            subject = h.toArray().at(1).toString();
        if (key.compare(u"X-Mailer", Qt::CaseInsensitive) == 0)
            mailer = h.toArray().at(1).toString();
    }
    EXPECT_EQ(subject, Subject);
    EXPECT_EQ(mailer, QStringLiteral("MS Outlook"));
    for (const char *absent : {"cc", "bcc", "disposition-notification-to", "return-receipt-to"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(absent))) << absent;
    // A contains() check would miss a header written twice, hence the count.
    EXPECT_EQ(names.count(QStringLiteral("from")), 1);
    EXPECT_EQ(names.count(QStringLiteral("to")), 1);
    EXPECT_TRUE(names.contains(QStringLiteral("mime-version")));

    // QDateTime compares points in time, so the zone offset written in the message doesn't matter
    // for the two comparisons.
    const QDateTime date = QDateTime::fromString(m.value(u"date").toString(), Qt::ISODate);
    EXPECT_TRUE(date.isValid());
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);

    EXPECT_TRUE(m.value(u"is_multipart").toBool());
    EXPECT_EQ(m.value(u"body_charset").toString(), QStringLiteral("iso-8859-2"));
    const QByteArray bodyBytes = fromBase64(m.value(u"body"));
    // SendMail appends one line per attachment, with two blanks and the bare file name without its
    // folder, and then a line holding a single blank.
    const QString bodyText =
        body + QStringLiteral("  ALDERMONT Kalvenor Designer.pdf\r\n  vzorek.KVA\r\n \r\n");
    // Python reads the bytes in the charset the message names; where this Qt has a decoder
    // of ISO-8859-2 (not the Windows build's), it reads them too.
    EXPECT_EQ(m.value(u"body_text").toString(), bodyText);
    // An unknown charset name makes the decoder invalid, not an error, so this second check is
    // left out there and the comparison above stands alone.
    QStringDecoder latin2("ISO-8859-2");
    if (latin2.isValid()) {
        EXPECT_EQ(QString(latin2(bodyBytes)), bodyText);
    }

    const QJsonArray attachments = m.value(u"attachments").toArray();
    // Fatal, since the checks below index entries 0 and 1. The order must be the one in which the
    // files were passed.
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments.at(0)[u"filename"].toString(), QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
    EXPECT_EQ(attachments.at(0)[u"content_type"].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(fromBase64(attachments.at(0)[u"data"]), pdfBytes);
    EXPECT_EQ(attachments.at(1)[u"filename"].toString(), QStringLiteral("vzorek.KVA"));
    EXPECT_EQ(fromBase64(attachments.at(1)[u"data"]), designBytes);
}

// The question marks are legal characters in a mail address, so the placeholder has to pass the
// address check and reach the envelope unchanged. The second send must become message 2 and not
// replace message 1.
TEST_F(SendMailTest, PlaceholderAddressAndTwoSendsMakeTwoMessages)
{
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(send(QStringLiteral("???"), QStringLiteral("???@???.??"), QStringLiteral("a"), options()));
    ASSERT_TRUE(send(QStringLiteral("???"), QStringLiteral("???@???.??"), QStringLiteral("b"), options()));
    ASSERT_EQ(server.messageCount(), 2);
    EXPECT_EQ(server.envelope(1).value(u"mail_from").toString(), QStringLiteral("???@???.??"));
    EXPECT_EQ(server.envelope(2).value(u"mail_from").toString(), QStringLiteral("???@???.??"));
}

// Here the TLS handshake comes before any SMTP text, with no STARTTLS step. Server mode and client
// option have to be changed together.
TEST_F(SendMailTest, TlsFromTheFirstByte)
{
    ASSERT_TRUE(server.start(QStringLiteral("tls")));
    SmtpOptions o = options();
    o.TransportSecurity = SmtpOptions::Security::Tls;
    ASSERT_TRUE(send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QString(), o));
    EXPECT_EQ(server.messageCount(), 1);
    EXPECT_TRUE(server.envelope(1).value(u"tls").toBool());
}

// The same unencrypted options are used twice: with empty user and password the message goes
// through, with the default credentials SendMail has to throw.
TEST_F(SendMailTest, NoEncryptionOnlyWithoutLogin)
{
    ASSERT_TRUE(server.start(QStringLiteral("plain"), QString(), QString(), QString()));
    SmtpOptions o = options();
    o.TransportSecurity = SmtpOptions::Security::None;
    ASSERT_TRUE(send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QString(), o,
                     QStringLiteral("127.0.0.1"), QString(), QString()));
    EXPECT_EQ(server.messageCount(), 1);

    // FAIL() records the failure and returns from the test, it doesn't throw, so the catch block
    // can't swallow it. An exception of another type leaves the test and is reported by GoogleTest
    // as a failure.
    try {
        send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QString(), o);
        FAIL() << "a login without encryption was allowed";
    } catch (const KalvenorError &error) {
        EXPECT_TRUE(error.message().contains(u"bez šifrovaného spojení")) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(Password));
    }
    // Zero attempts prove that the refusal comes before the credentials are sent, not after a
    // failed login.
    EXPECT_EQ(server.loginAttempts(), 0);
}

// The comparison of whole vectors catches a missing, repeated or swapped step alike.
TEST_F(SendMailTest, StepsAreReportedInOrder)
{
    ASSERT_TRUE(server.start());
    std::vector<SmtpOptions::Step> steps;
    SmtpOptions o = options();
    o.Progress = [&steps](SmtpOptions::Step s) { steps.push_back(s); };
    ASSERT_TRUE(send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QString(), o));
    EXPECT_EQ(steps,
              (std::vector<SmtpOptions::Step>{SmtpOptions::Step::Connecting, SmtpOptions::Step::SigningIn,
                                              SmtpOptions::Step::Sending}));
}

// Each fault ends in a clear message, within the timeout, and nothing arrives.
struct Fault
{
    // Becomes part of the test's name, so it must be unique and made of ASCII letters and digits.
    const char *title;
    const char *mode;
    // Empty for the rows whose exchange ends without a certificate being checked.
    const char *certificate;
    const char *password;
    // Read as UTF-8 because of the Czech text, while mode, certificate and password are read as
    // Latin-1 and should stay ASCII.
    const char *expected; // part of the message
    bool loginAllowed;    // whether the server may have seen the password
};

// GoogleTest finds this by argument lookup in the namespace of Fault. Without it a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const Fault &fault, std::ostream *os)
{
    *os << fault.title;
}

// Adds the parameter to the existing fixture. TestWithParam would not do as second base, since it
// brings in ::testing::Test once more.
class SendMailFaultTest : public SendMailTest, public ::testing::WithParamInterface<Fault>
{};

// Runs once per row of the table: start the server in the row's mode, send, and check the message,
// the time taken and what the server received.
TEST_P(SendMailFaultTest, EndsWithClearMessage)
{
    const Fault fault = GetParam();
    ASSERT_TRUE(server.start(QString::fromLatin1(fault.mode), QString::fromLatin1(fault.certificate)));
    const QString password = QString::fromLatin1(fault.password);
    // Two rows of the table expect "do 2 s" in the message, so this number and those texts change
    // together.
    const int timeout = 2;
    const auto start = std::chrono::steady_clock::now();
    try {
        send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QStringLiteral("x"), options(timeout),
             QStringLiteral("127.0.0.1"), User, password);
        FAIL() << "no error";
    } catch (const KalvenorError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(fault.expected)))
            << error.message().toStdString();
        // Checks the password of this row, so the wrong one of LoginRefused must not show up
        // either.
        EXPECT_FALSE(error.message().contains(password)) << "the password is in the message";
        // Czech first; the libraries' own words may only follow.
        const QStringList czechStarts{QStringLiteral("Server "),     QStringLiteral("K serveru "),
                                      QStringLiteral("Spojení "),    QStringLiteral("Šifrované "),
                                      QStringLiteral("Certifikát "), QStringLiteral("Platnost ")};
        EXPECT_TRUE(std::any_of(czechStarts.begin(), czechStarts.end(), [&](const QString &opening) {
            return error.message().startsWith(opening);
        })) << error.message().toStdString();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // With a timeout of 2 this allows 2 * 2 + 3 = 7 seconds. A wait that began anew with each byte
    // received could run past that against a server that keeps trickling.
    EXPECT_LT(elapsed, std::chrono::seconds(2 * timeout + 3));
    // Holds for ClosedDuringData too: a message broken off during its transfer doesn't count as
    // received.
    EXPECT_EQ(server.messageCount(), 0);
    // Rows that allow a login leave the number of attempts open; only the others demand zero.
    if (!fault.loginAllowed) {
        EXPECT_EQ(server.loginAttempts(), 0) << "the password reached a server that was not verified";
    }
}

// The rows follow different stages of the exchange. 535 and 550 are the server's own reply codes
// and must appear in the message. "stranger" and "elsewhere" stand for two separate certificate
// checks, the issuer and the host name, each with its own wording.
INSTANTIATE_TEST_SUITE_P(
    Faults, SendMailFaultTest,
    ::testing::Values(
        Fault{"LoginRefused", "normal", "server", "wrong-password", "535", true},
        Fault{"RecipientRefused", "refuse-rcpt", "server", "s3cret-Pa55", "550", true},
        Fault{"NoStartTls", "plain", "", "s3cret-Pa55", "STARTTLS", false},
        Fault{"UnknownCa", "normal", "stranger", "s3cret-Pa55", "důvěryhodnou autoritou", false},
        Fault{"WrongHostName", "normal", "elsewhere", "s3cret-Pa55", "nepatří k názvu 127.0.0.1", false},
        Fault{"SilentAfterGreeting", "silent", "", "s3cret-Pa55", "neodpověděl do 2 s", false},
        Fault{"ClosedDuringData", "close-in-data", "server", "s3cret-Pa55", "přerušeno", true},
        // Hostile servers: each reply has a deadline as a whole and a bounded size.
        Fault{"EndlessGreeting", "endless-greeting", "", "s3cret-Pa55", "příliš dlouhou odpověď", false},
        Fault{"TricklingGreeting", "trickle-greeting", "", "s3cret-Pa55", "neodpověděl do 2 s", false},
        Fault{"GreetingWithoutLineEnd", "endless-line", "", "s3cret-Pa55", "příliš dlouhou odpověď", false},
        Fault{"OversizeLine", "oversize-line", "", "s3cret-Pa55", "příliš dlouhou odpověď", false},
        Fault{"TlsHandshakeFails", "garbage-tls", "", "s3cret-Pa55",
              "Šifrované spojení se serverem 127.0.0.1 se nepodařilo navázat", false},
        Fault{"MalformedCode", "bad-code", "", "s3cret-Pa55", "v nesprávném tvaru: „22x hostile.test",
              false}),
    [](const ::testing::TestParamInfo<Fault> &p) { return std::string(p.param.title); });

// "2500 x" begins like "250" but is no reply line: the message counts as not accepted.
TEST_F(SendMailTest, MalformedFinalReplyIsNoSuccess)
{
    // The exchange runs normally up to the last reply, so only the strict reading of that reply
    // decides between success and error.
    ASSERT_TRUE(server.start(QStringLiteral("bad-final")));
    try {
        send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QStringLiteral("x"), options(5));
        FAIL() << "taken as sent";
    } catch (const KalvenorError &error) {
        // The closing quotation mark is part of the expected text, so the reply must be quoted
        // whole and without its line end.
        EXPECT_TRUE(error.message().contains(u"v nesprávném tvaru: „2500 x“"))
            << error.message().toStdString();
    }
}

// A valid line has a first digit from 2 to 5, a second from 0 to 5 and any third digit, followed
// by the end, a blank or a hyphen. So "650 x" and "190 x" fail on the first digit, "260 x" on the
// second, and "2500 x" on the character after the code.
TEST(SmtpReplyLineTest, CodeThenBlankHyphenOrEnd)
{
    const struct
    {
        const char *line;
        bool valid;
    } cases[] = {
        {"250 OK", true},       {"250-SIZE 100", true}, {"250", true},     {"354 go ahead", true},
        {"550 5.1.1 no", true}, {"2500 x", false},      {"25 x", false},   {"", false},
        {"22x ready", false},   {"650 x", false},       {"190 x", false},  {"2a0 x", false},
        {"260 x", false},       {"250\tx", false},      {" 250 x", false}, {"250x", false},
    };
    // Streams the line itself, as the loop would otherwise not tell which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(IsSmtpReplyLine(c.line), c.valid) << c.line;
}

// With the installation's own sender the account signs in as itself: envelope and From carry
// that address under the customer's name, and a reply goes to the customer.
TEST_F(SendMailTest, InstallationSenderWithCustomerInReplyTo)
{
    ASSERT_TRUE(server.start());
    SmtpOptions o = options();
    o.SenderAddress = User;
    ASSERT_TRUE(send(QStringLiteral("Jan Novák"), QStringLiteral("jan@example.cz"), QStringLiteral("x"), o));
    EXPECT_EQ(server.envelope(1).value(u"mail_from").toString(), User);
    const QJsonObject m = SmtpTestServer::Parse(server.messagePath(1));
    const QJsonArray from = m.value(u"from").toArray();
    // Fatal, because the next checks read entry 0.
    ASSERT_EQ(from.size(), 1);
    EXPECT_EQ(from.at(0).toArray().at(0).toString(), QStringLiteral("Jan Novák"));
    EXPECT_EQ(from.at(0).toArray().at(1).toString(), User);
    // Stays empty when no such header exists, so the comparison after the loop fails in that case
    // as well.
    QString replyTo;
    for (const QJsonValue &h : m.value(u"headers").toArray()) {
        if (h.toArray().at(0).toString().compare(u"Reply-To", Qt::CaseInsensitive) == 0)
            replyTo = h.toArray().at(1).toString();
    }
    EXPECT_EQ(replyTo, QStringLiteral("Jan Novák <jan@example.cz>"));

    // Without it, the customer's address is the sender, as before, and there is no Reply-To.
    ASSERT_TRUE(
        send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QStringLiteral("x"), options()));
    // The second message was sent with fresh options; the variable o still carries the sender
    // address.
    EXPECT_EQ(server.envelope(2).value(u"mail_from").toString(), QStringLiteral("jan@example.cz"));
    for (const QJsonValue &h : SmtpTestServer::Parse(server.messagePath(2)).value(u"headers").toArray())
        EXPECT_NE(h.toArray().at(0).toString().toLower(), QStringLiteral("reply-to"));

    // The configured sender address is checked like a customer's. The final count of 2 shows that
    // this third attempt delivered nothing.
    o.SenderAddress = QStringLiteral("not an address");
    EXPECT_THROW(send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QStringLiteral("x"), o),
                 KalvenorError);
    EXPECT_EQ(server.messageCount(), 2);
}

// The server is started only to get a port and then stopped, so that nothing listens there. The
// options must be built in between, while the port is known.
TEST_F(SendMailTest, RefusedConnectionSaysSo)
{
    ASSERT_TRUE(server.start());
    const SmtpOptions o = options(2);
    server.stop();
    try {
        send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QString(), o);
        FAIL() << "no error";
    } catch (const KalvenorError &error) {
        EXPECT_TRUE(error.message().contains(u"nelze připojit")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(u"127.0.0.1"));
        // Refused at once: the message says so, and not that the server failed to answer in time.
        EXPECT_TRUE(error.message().contains(u"odmítl")) << error.message().toStdString();
        // Takes the timeout text from the system at run time, as its wording depends on platform
        // and language.
        EXPECT_FALSE(error.message().contains(QString::fromLocal8Bit(std::strerror(ETIMEDOUT))))
            << error.message().toStdString();
        // The system's reason is part of the sentence, not a line of its own.
        EXPECT_FALSE(error.message().contains(u'\n')) << error.message().toStdString();
        // Both characters are checked because system texts on Windows end in CR LF.
        EXPECT_FALSE(error.message().contains(u'\r')) << error.message().toStdString();
    }
}

// A folder under an attachment's name can't be opened as a file whatever rights the test runs
// with, which removing read permission would not ensure. It comes second, after a readable file,
// so all attachments have to be read before the login and not one by one while sending.
TEST_F(SendMailTest, UnreadableAttachmentStopsBeforeConnecting)
{
    ASSERT_TRUE(server.start());
    QDir(folder.path()).mkdir(QStringLiteral("folder.KVA"));
    try {
        SendMail({QStringLiteral("Jan"), QStringLiteral("jan@example.cz")}, {Maker, Inquiry}, Subject,
                 QString(), {pdf, folder.filePath(QStringLiteral("folder.KVA"))}, QStringLiteral("127.0.0.1"),
                 User, Password, options(2));
        FAIL() << "no error";
    } catch (const KalvenorError &error) {
        EXPECT_TRUE(error.message().contains(u"Přílohu")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(u"folder.KVA"));
    }
    EXPECT_EQ(server.loginAttempts(), 0);
    EXPECT_EQ(server.messageCount(), 0);
}

// The silent server would hold the client for the full timeout of 60 seconds. A second thread sets
// the flag after 300 ms, and the limit of 10 seconds shows that the flag ended the wait, not the
// timeout.
TEST_F(SendMailTest, CancelEndsTheWaitAtOnce)
{
    ASSERT_TRUE(server.start(QStringLiteral("silent"), QString()));
    // Atomic because one thread writes it while SendMail reads it. SmtpOptions holds only its
    // address, so it has to outlive the call.
    std::atomic<bool> cancel{false};
    SmtpOptions o = options(60);
    o.Cancel = &cancel;
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QString(), o),
                 SendMailCancelled);
    // EXPECT_THROW doesn't leave the test on failure, so the join is always reached. Destroying a
    // thread that is still joinable would end the whole program.
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Only the bare address is accepted, with no display name and no angle brackets. A blank is
// allowed within a quoted local part only, dots must stand between non-empty parts, and a line
// break is refused anywhere.
TEST(MailAddressTest, AddrSpecOnly)
{
    const struct
    {
        const char *address;
        bool valid;
    } cases[] = {
        {"jan@example.cz", true},
        {"???@???.??", true},
        {"a.b+c@x.y", true},
        {"\"jan novak\"@example.cz", true},
        {"jan@[127.0.0.1]", true},
        {"", false},
        {"jan", false},
        {"@example.cz", false},
        {"jan@", false},
        {"jan novak@example.cz", false},
        {"jan@example.cz\r\nBcc: x@y.z", false},
        {"jan\n@example.cz", false},
        {"<jan@example.cz>", false},
        {"Jan <jan@example.cz>", false},
        {"jan..x@example.cz", false},
        {".jan@example.cz", false},
        {"jan@example..cz", false},
        {"jan@exa mple.cz", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsMailAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
    // Letters outside ASCII are refused, even though the customer's name may have them.
    EXPECT_FALSE(IsMailAddress(QStringLiteral("jiří@example.cz")));
}

// Each of the four bad addresses is tried as sender through send() and as recipient through
// SendMail directly, as send() fixes the recipient. Eight refusals must leave the server without a
// login or a message.
TEST_F(SendMailTest, BadAddressesRefusedBeforeConnecting)
{
    ASSERT_TRUE(server.start());
    for (const QString &bad : {QStringLiteral(""), QStringLiteral("jan@example.cz\r\nBcc: evil@example.com"),
                               QStringLiteral("<jan@example.cz>"), QStringLiteral("jan.example.cz")}) {
        EXPECT_THROW(send(QStringLiteral("Jan"), bad, QString(), options(2)), KalvenorError);
        EXPECT_THROW(SendMail({QStringLiteral("Jan"), QStringLiteral("jan@example.cz")}, {Maker, bad},
                              Subject, QString(), {}, QStringLiteral("127.0.0.1"), User, Password,
                              options(2)),
                     KalvenorError);
    }
    EXPECT_EQ(server.loginAttempts(), 0);
    EXPECT_EQ(server.messageCount(), 0);
}

// A line break in any customer field stays inside its own field: the headers are the ones sent.
TEST_F(SendMailTest, LineBreaksInCustomerFieldsAddNoHeader)
{
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(
        send(QStringLiteral("Jan"), QStringLiteral("jan@example.cz"), QStringLiteral("x"), options()));
    // Keeps the order and the duplicates of the header names, so comparing two lists detects an
    // added, lost or moved header.
    const auto headerNames = [](const QJsonObject &m) {
        QStringList names;
        for (const QJsonValue &h : m.value(u"raw_headers").toArray())
            names << h.toArray().at(0).toString().toLower();
        return names;
    };
    // The first message, sent with harmless fields, serves as the pattern for the others.
    const QStringList expected = headerNames(SmtpTestServer::Parse(server.messagePath(1)));
    // Guards against a parse that gives no headers: two empty lists would be equal and the later
    // comparisons would prove nothing.
    ASSERT_TRUE(expected.contains(QStringLiteral("from")));

    // Number of the latest message on the server. The pattern is message 1, so the loop reads
    // messages 2, 3 and 4.
    int n = 1;
    // A lone CR and a lone LF are tried beside the pair, as either could be taken for a line end
    // along the way.
    for (const QString &brk : {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        const QString name = QStringLiteral("Jan") + brk + QStringLiteral("Bcc: evil@example.com") + brk
                             + QStringLiteral("Subject: hacked");
        const QString field = QStringLiteral("Úzká 5") + brk + QStringLiteral("X-Injected: 1");
        // The same broken name and field go into the body too, where text that looks like a header
        // must remain text.
        const QString body = QStringLiteral("\r\n[ From ]\r\n  ") + name + QStringLiteral("\r\n  ") + field
                             + QStringLiteral("\r\n");
        ASSERT_TRUE(send(name, QStringLiteral("jan@example.cz"), body, options()));
        ++n;
        const QJsonObject m = SmtpTestServer::Parse(server.messagePath(n));
        EXPECT_EQ(headerNames(m), expected);
        // The "Bcc:" within the name must not add a recipient to the envelope either.
        EXPECT_EQ(server.envelope(n).value(u"rcpt_tos").toArray(), QJsonArray{Inquiry});
        const QJsonArray from = m.value(u"from").toArray();
        ASSERT_EQ(from.size(), 1);
        EXPECT_EQ(from.at(0).toArray().at(1).toString(), QStringLiteral("jan@example.cz"));
        // The name stays one line: its breaks read as blanks.
        EXPECT_EQ(from.at(0).toArray().at(0).toString(),
                  QStringLiteral("Jan Bcc: evil@example.com Subject: hacked"));
        // The name also contains "Subject: hacked", so every Subject header found has to hold the
        // original text.
        for (const QJsonValue &h : m.value(u"headers").toArray()) {
            if (h.toArray().at(0).toString().compare(u"Subject", Qt::CaseInsensitive) == 0) {
                EXPECT_EQ(h.toArray().at(1).toString(), Subject);
            }
        }
    }
}

} // namespace
