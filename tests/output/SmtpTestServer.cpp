/*
 * Plays the mail server for a test by running a Python script as a separate process, then reads
 * back what the script recorded. start() makes an output folder, launches the script and learns
 * the port from its "PORT " line. The counting and reading methods look only at files in that
 * folder, so they need an earlier start(). stop() ends the process but leaves the folder, so
 * results can still be read afterwards. Certificates are shared by the whole test process, and
 * Parse() is a one-shot run of the script that needs no server.
 */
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
    // A file that cannot be opened and one that holds no JSON object both give an empty object.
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
    // The static initializer runs once, so a failure is remembered too: later calls return an
    // empty string without a new attempt.
    static bool made = [] {
        const PeerResult result =
            RunPeer(Python, {Script, QStringLiteral("certs"), HostPath(folder.path())}, 30000);
        return result.finished && result.exitCode == 0;
    }();
    return made ? folder.path() : QString();
}

bool SmtpTestServer::start(const QString &mode, const QString &certificate, const QString &user,
                           const QString &password)
{
    // A fresh folder for each start, so the counts begin at zero.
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
        if (folder.isEmpty())
            return false;
        args << QStringLiteral("--cert") << HostPath(folder + u'/' + certificate + QStringLiteral(".pem"))
             << QStringLiteral("--key") << HostPath(folder + u'/' + certificate + QStringLiteral(".key"));
    }
    if (!user.isEmpty())
        args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
    // It serves until its input closes.
    m_process = std::make_unique<PeerProcess>();
    if (!m_process->start(Python, args, PeerProcess::Input::Open))
        return false;
    // mid(5) drops the prefix: "PORT 40123" gives 40123. An empty answer gives 0, which counts as
    // a failed start.
    m_port = m_process->waitForLine("PORT ", 20000).mid(5).toInt();
    if (m_port <= 0)
        qWarning("SMTP test server did not start: %s", m_process->errors().constData());
    return m_port > 0;
}

void SmtpTestServer::stop()
{
    if (!m_process)
        return;
    // Closing the input asks the script to end by itself; it is killed only if it is still running
    // after five seconds.
    m_process->closeInput();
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
    const PeerResult result = RunPeer(Python, {Script, QStringLiteral("dump"), HostPath(emlPath)}, 30000);
    if (!result.finished)
        return {};
    return QJsonDocument::fromJson(result.output).object();
}
