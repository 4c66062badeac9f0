/*
 * Changes a test's surroundings for the lifetime of an object: ReadOnlyMount makes a folder
 * read-only, TemporaryHome moves the home folders into a temporary directory. Each constructor
 * records what it changed and the destructor undoes just that. On Windows the mount commands go
 * through a shell on the Linux host, and the home also covers the user's shell folders in the
 * registry. A named mutex guards these from before the old values are read until they are back.
 */
#include "support/InstalledCopy.h"
#include "support/HostPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>

#ifdef Q_OS_WIN
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// Runs `program` with `arguments`; the error text when it fails, else empty.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The error output is merged in so that readAll below also returns what the program complained
    // about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot be started ends here too, as does one still running after 30 seconds.
    if (!process.waitForFinished(30000))
        return program + QStringLiteral(": ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
               + QString::fromLocal8Bit(process.readAll()).trimmed();
    return QString();
}

const QList<QByteArray> HomeVariables = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                         "XDG_STATE_HOME"};

#ifdef Q_OS_WIN
bool Writable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mount-probe-XXXXXX")));
    return probe.open();
}

// Under Wine, mount is a Linux program whose end a Windows process does not see (nor its
// output): the script gets the folder's Linux name and a file for what it says, whose last line
// gives its exit status. (Trying the folder while the mount runs would hold a file open in it,
// which a remount refuses.)
QString RunOnHost(const QString &script, const QString &folder)
{
    QTemporaryFile log;
    if (!log.open())
        return QStringLiteral("no file for the output of mount: ") + log.errorString();
    QProcess process;
    process.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("{ %1; } >\"$1\" 2>&1; echo \"@@exit $?\" >>\"$1\"").arg(script),
                   HostPath(folder), HostPath(log.fileName())});
    process.waitForFinished(30000);
    // Anchored to the end of the output, so the log counts as finished only once the closing
    // status line is there.
    static const QRegularExpression exitLine(QStringLiteral("@@exit (\\d+)\\s*$"));
    QElapsedTimer waited;
    waited.start();
    QString output;
    for (;;) {
        // The shell writes to the log from outside, so each round reads it again from the start.
        log.seek(0);
        output = QString::fromLocal8Bit(log.readAll());
        const QRegularExpressionMatch done = exitLine.match(output);
        if (done.hasMatch()) {
            if (done.captured(1) == QLatin1String("0"))
                return QString();
            break;
        }
        if (waited.elapsed() > 30000)
            break;
        QThread::msleep(50);
    }
    return QStringLiteral("%1 (%2): %3").arg(script, HostPath(folder), output.trimmed());
}

const wchar_t ShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

const wchar_t *Wide(const QString &text)
{
    // Works because wchar_t has 16 bits on Windows. The pointer belongs to `text` and holds only
    // while that string lives unchanged.
    return reinterpret_cast<const wchar_t *>(text.utf16());
}
#endif

} // namespace

ReadOnlyMount::ReadOnlyMount(const QString &folder)
    : m_folder(folder)
{
#ifdef Q_OS_WIN
    // Binding the folder to itself makes it a mount point that can be remounted read-only without
    // touching the rest of its file system. If the remount fails, the bind is taken off, and
    // `false` keeps the status a failure even though umount succeeded.
    m_error = RunOnHost(
        QStringLiteral(
            R"(mount --bind "$0" "$0" && { mount -o remount,bind,ro "$0" || { umount "$0"; false; }; })"),
        folder);
    m_mounted = m_error.isEmpty();
    // A zero exit status is not enough here: the mount counts only if creating a file in the
    // folder fails.
    if (m_mounted && Writable(folder)) {
        m_error = QStringLiteral("the folder is still writable after the mount");
        RunOnHost(QStringLiteral(R"(umount "$0")"), folder);
        m_mounted = false;
    }
    return;
#endif
    m_error = Run(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder});
    if (!m_error.isEmpty())
        return;
    m_error = Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder});
    if (!m_error.isEmpty()) {
        // The result is dropped so that m_error keeps the reason the remount failed.
        Run(QStringLiteral("umount"), {folder});
        return;
    }
    m_mounted = true;
}

ReadOnlyMount::~ReadOnlyMount()
{
    if (!m_mounted)
        return;
#ifdef Q_OS_WIN
    RunOnHost(QStringLiteral(R"(umount "$0")"), m_folder);
#else
    Run(QStringLiteral("umount"), {m_folder});
#endif
}

TemporaryHome::TemporaryHome()
{
    if (!m_dir.isValid())
        return;
#ifdef Q_OS_WIN
    m_redirected = redirectShellFolders();
#else
    m_redirected = true;
#endif
    // All old values are noted before the first one is overwritten. Variables that were not set
    // are listed apart, because they must be removed again later, not set to an empty value.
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
#ifdef Q_OS_WIN
    restoreShellFolders();
#endif
}

#ifdef Q_OS_WIN
bool TemporaryHome::redirectShellFolders()
{
    // Tests run side by side in processes of their own, and the shell folders are the user's:
    // one home at a time.
    m_lock = CreateMutexW(nullptr, FALSE, L"Local\\KalvenorTestTemporaryHome");
    // Waits up to two minutes for another test's home. A mutex abandoned by a process that died
    // does not count as a timeout, so the next test gets it.
    if (!m_lock || WaitForSingleObject(m_lock, 120000) == WAIT_TIMEOUT) {
        if (m_lock)
            CloseHandle(m_lock);
        m_lock = nullptr;
        return false;
    }
    HKEY key = nullptr;
    // On this failure the mutex stays held; restoreShellFolders releases it.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key)
        != ERROR_SUCCESS)
        return false;
    const QPair<QString, QString> folders[] = {
        {QStringLiteral("Local AppData"), dataFolder()},
        {QStringLiteral("Personal"), documentsFolder()},
    };
    bool ok = true;
    for (const auto &[name, folder] : folders) {
        ShellFolder saved;
        saved.name = name;
        DWORD type = 0;
        DWORD size = 0;
        // The first query asks only for the size in bytes, the second fetches the data. Raw bytes
        // and type are kept so that the value goes back exactly as it was, including an unexpanded
        // one.
        if (RegQueryValueExW(key, Wide(name), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            saved.value.resize(size);
            saved.existed = RegQueryValueExW(key, Wide(name), nullptr, &type,
                                             reinterpret_cast<BYTE *>(saved.value.data()), &size)
                            == ERROR_SUCCESS;
            saved.type = type;
        }
        QDir().mkpath(folder);
        const QString value = QDir::toNativeSeparators(folder);
        // The size is in bytes and includes the closing null: a path of 10 characters gives (10 +
        // 1) * 2 = 22.
        if (RegSetValueExW(key, Wide(name), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.utf16()),
                           DWORD((value.size() + 1) * sizeof(wchar_t)))
            != ERROR_SUCCESS)
            ok = false;
        // Noted even when the write failed, so both folders are put back in either case.
        m_shellFolders.append(saved);
    }
    RegCloseKey(key);
    return ok;
}

void TemporaryHome::restoreShellFolders()
{
    HKEY key = nullptr;
    if (!m_shellFolders.isEmpty()
        && RegOpenKeyExW(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        for (const ShellFolder &saved : std::as_const(m_shellFolders)) {
            // A value that did not exist before is deleted, so that Windows does not keep pointing
            // at the temporary folder.
            if (saved.existed)
                RegSetValueExW(key, Wide(saved.name), 0, saved.type,
                               reinterpret_cast<const BYTE *>(saved.value.constData()),
                               DWORD(saved.value.size()));
            else
                RegDeleteValueW(key, Wide(saved.name));
        }
        RegCloseKey(key);
    }
    // Released only after the registry is restored; otherwise a waiting test could save the
    // redirected folders as the user's own. ReleaseMutex works only on the thread that took the
    // mutex, so the object must be destroyed on the thread that created it.
    if (m_lock) {
        ReleaseMutex(m_lock);
        CloseHandle(m_lock);
    }
}
#endif
