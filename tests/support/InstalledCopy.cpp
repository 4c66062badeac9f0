#include "support/InstalledCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

// Runs `program` with `arguments`; the error text when it fails, else empty.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return program + QStringLiteral(": ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
               + QString::fromLocal8Bit(process.readAll()).trimmed();
    return QString();
}

const QList<QByteArray> HomeVariables = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                         "XDG_STATE_HOME"};

} // namespace

ReadOnlyMount::ReadOnlyMount(const QString &folder)
    : m_folder(folder)
{
    m_error = Run(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder});
    if (!m_error.isEmpty())
        return;
    m_error = Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder});
    if (!m_error.isEmpty()) {
        Run(QStringLiteral("umount"), {folder});
        return;
    }
    m_mounted = true;
}

ReadOnlyMount::~ReadOnlyMount()
{
    if (m_mounted)
        Run(QStringLiteral("umount"), {m_folder});
}

TemporaryHome::TemporaryHome()
{
    if (!m_dir.isValid())
        return;
    for (const QByteArray &name : HomeVariables) {
        if (qEnvironmentVariableIsSet(name.constData()))
            m_saved.append({name, qgetenv(name.constData())});
        else
            m_unset.append(name);
    }
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".cache"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".local/state"))));
}

TemporaryHome::~TemporaryHome()
{
    for (const auto &[name, value] : m_saved)
        qputenv(name.constData(), value);
    for (const QByteArray &name : m_unset)
        qunsetenv(name.constData());
}
