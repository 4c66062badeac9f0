#pragma once

#include "support/PeerProcess.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The loopback SMTP server of smtp_test_server.py (aiosmtpd), started for one test and
// stopped with it. Received messages and login attempts land in its own folder.
class SmtpTestServer
{
public:
    // A CA of the test's own and the server certificates, made once per test process:
    // server.pem (for 127.0.0.1 and localhost), stranger.pem (an unknown CA), elsewhere.pem
    // (another host name); ca.pem is the CA to trust.
    static QString CertificateFolder();

    // Starts with `mode` (see the script) and, unless `certificate` is empty, that
    // certificate stem from CertificateFolder(). True once the server listens.
    bool start(const QString &mode = QStringLiteral("normal"),
               const QString &certificate = QStringLiteral("server"),
               const QString &user = QStringLiteral("inquiry@aldermont.test"),
               const QString &password = QStringLiteral("s3cret-Pa55"));
    void stop();
    ~SmtpTestServer();

    int port() const { return m_port; }
    int messageCount() const;
    int loginAttempts() const;
    QString messagePath(int n) const;
    QJsonObject envelope(int n) const;
    QJsonObject login(int n) const;

    // What Python's mail parser reads in message `n`.
    static QJsonObject Parse(const QString &emlPath);

private:
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<PeerProcess> m_process;
    int m_port = 0;
};
