// The mail module as the program loads it from its folder: its table, a real inquiry through
// it to the loopback server, errors and cancelling carried back across it, and a program that
// maps none of the mail and TLS libraries until then.
#include "output/MailModule.h"
#include "util/KalvenorError.h"

#include "SmtpTestServer.h"

#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build must define KALVENOR_STAGE_DIR as a string literal. The module and the
// kalvenor-designer program are both looked up directly in that folder.
const QString StageDir = QStringLiteral(KALVENOR_STAGE_DIR);

// Gives null when the library cannot be loaded or does not export the entry symbol, so callers
// assert on the result before using the table.
const MailModule::Functions *LoadedModule()
{
    // One library object serves every call: resolve() loads it on first use and nothing here
    // unloads it, so table pointers stay usable from test to test.
    static QLibrary library(StageDir + QLatin1Char('/') + MailModule::ModuleBaseName());
    using Entry = const MailModule::Functions *(*)();
    // The lookup is by name alone, so the compiler cannot check this cast; it has to match the
    // signature of the exported function.
    const auto entry = reinterpret_cast<Entry>(library.resolve(MailModule::EntryName));
    return entry ? entry() : nullptr;
}

TEST(MailModule, ItsFunctionsAnswerAsTheProgramsOwnWould)
{
    const MailModule::Functions *module = LoadedModule();
    ASSERT_NE(module, nullptr) << "no module in " << StageDir.toStdString();
    EXPECT_EQ(module->version, MailModule::Version);
    EXPECT_TRUE(MailModule::Unwrap(module->isMailAddress(QStringLiteral("poptavky@aldermont.test"))));
    EXPECT_FALSE(MailModule::Unwrap(module->isMailAddress(QStringLiteral("no address"))));
    // Starting from None makes the later Tls value proof that the module wrote through the
    // pointer.
    SmtpOptions::Security security = SmtpOptions::Security::None;
    EXPECT_TRUE(MailModule::Unwrap(module->parseSmtpSecurity(QStringLiteral("tls"), &security)));
    EXPECT_EQ(security, SmtpOptions::Security::Tls);
    EXPECT_TRUE(MailModule::Unwrap(module->isSmtpReplyLine("250 OK")));
}

TEST(MailModule, SendsAnInquiryAndCarriesErrorsAndCancellingBack)
{
    const MailModule::Functions *module = LoadedModule();
    ASSERT_NE(module, nullptr);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
    {
        // The inner scope closes the file, and so flushes it, before it is attached.
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 not much\n");
    }
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    SmtpOptions options;
    options.Port = server.port();
    options.TimeoutSeconds = 10;
    options.CaFile = SmtpTestServer::CertificateFolder() + QStringLiteral("/ca.pem");
    // Just the options and the password vary between the sends, so a different outcome can be
    // traced to one of them.
    const auto send = [&](const SmtpOptions &with, const QString &password) {
        return MailModule::Unwrap(module->sendMail(
            {QStringLiteral("Zákazník"), QStringLiteral("kun@example.cz")},
            {QStringLiteral("ALDERMONT"), QStringLiteral("poptavky@aldermont.test")},
            QStringLiteral("Kalvenor Pre-order"), QStringLiteral("\r\n[ From ]\r\n"), {pdf},
            QStringLiteral("127.0.0.1"), QStringLiteral("inquiry@aldermont.test"), password, with));
    };
    EXPECT_TRUE(send(options, QStringLiteral("s3cret-Pa55")));
    EXPECT_EQ(server.messageCount(), 1);

    EXPECT_THROW(send(options, QStringLiteral("wrong")), KalvenorError) << "a refused login";
    // Set before the send starts, so cancelling needs no second thread or timing. The options hold
    // a pointer to the flag, which must outlive the call.
    const std::atomic<bool> cancelled{true};
    SmtpOptions cancelling = options;
    cancelling.Cancel = &cancelled;
    EXPECT_THROW(send(cancelling, QStringLiteral("s3cret-Pa55")), SendMailCancelled);
    // Still 1: neither the refused login nor the cancelled send delivered a message.
    EXPECT_EQ(server.messageCount(), 1);
}

// The program maps the mail and TLS libraries only through the module.
TEST(MailModule, TheProgramNeedsNoMailLibraryToStart)
{
    // The dynamic section lists direct dependencies, so a library needed by another library would
    // not show here.
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("-d"), StageDir + QStringLiteral("/kalvenor-designer")});
    if (!readelf.waitForFinished(30'000) || readelf.exitCode() != 0)
        GTEST_SKIP() << "readelf is not available";
    const QString needed = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    // Proves that the listing was really read; with empty output the absence checks below would
    // pass for nothing.
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    for (const char *library : {"libvmime", "libgnutls", "libgsasl"})
        EXPECT_FALSE(needed.contains(QString::fromLatin1(library))) << library;
}

} // namespace
