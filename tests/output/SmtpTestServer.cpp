#include "SmtpTestServer.h"

#include "support/HostPath.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString Script = QStringLiteral(KALVENOR_SMTP_TEST_SERVER);

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

int countFiles(const QString &folder, const QString &pattern)
{
    return int(QDir(folder).entryList({pattern}, QDir::Files).size());
}

} // namespace

QString SmtpTestServer::CertificateFolder()
{
    static QTemporaryDir folder;
    static bool made = [] {
        QProcess p;
        p.start(Python, {Script, QStringLiteral("certs"), HostPath(folder.path())});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }();
    return made ? folder.path() : QString();
}

bool SmtpTestServer::start(const QString &mode, const QString &certificate, const QString &user,
                           const QString &password)
{
    m_out = std::make_unique<QTemporaryDir>();
    if (qEnvironmentVariableIsSet("SMTP_TEST_KEEP")) {
        m_out->setAutoRemove(false);
        qInfo("SMTP test server folder: %s", qPrintable(m_out->path()));
    }
    QStringList args{Script,
                     QStringLiteral("serve"),
                     QStringLiteral("--out"),
                     HostPath(m_out->path()),
                     QStringLiteral("--mode"),
                     mode};
    if (!certificate.isEmpty()) {
        const QString folder = CertificateFolder();
        args << QStringLiteral("--cert") << HostPath(folder + u'/' + certificate + QStringLiteral(".pem"))
             << QStringLiteral("--key") << HostPath(folder + u'/' + certificate + QStringLiteral(".key"));
    }
    if (!user.isEmpty())
        args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(Python, args);
    if (!m_process->waitForStarted(10000))
        return false;
    while (m_process->waitForReadyRead(20000) || m_process->canReadLine()) {
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line.startsWith("PORT ")) {
                m_port = line.mid(5).toInt();
                return m_port > 0;
            }
        }
    }
    return false;
}

void SmtpTestServer::stop()
{
    if (!m_process)
        return;
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

int SmtpTestServer::messageCount() const
{
    return countFiles(m_out->path(), QStringLiteral("msg-*.json"));
}
int SmtpTestServer::loginAttempts() const
{
    return countFiles(m_out->path(), QStringLiteral("auth-*.json"));
}

QString SmtpTestServer::messagePath(int n) const
{
    return m_out->filePath(QStringLiteral("msg-%1.eml").arg(n));
}

QJsonObject SmtpTestServer::envelope(int n) const
{
    return readJson(m_out->filePath(QStringLiteral("msg-%1.json").arg(n)));
}

QJsonObject SmtpTestServer::login(int n) const
{
    return readJson(m_out->filePath(QStringLiteral("auth-%1.json").arg(n)));
}

QJsonObject SmtpTestServer::Parse(const QString &emlPath)
{
    QProcess p;
    p.start(Python, {Script, QStringLiteral("dump"), HostPath(emlPath)});
    if (!p.waitForFinished(30000))
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
