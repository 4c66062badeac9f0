/*
 * Runs a program beside the test and collects its output, error output and exit code. In the
 * Windows branch, start() writes a shell script into a temporary folder, and later calls learn
 * about the peer by polling the files that script leaves there; in the other branch they ask a
 * QProcess. waitForLine() gathers output while the peer runs, and waitForFinished() takes the rest
 * and sets m_finished, after which the results no longer change. One object serves one run:
 * start() comes first, and the exit code means something only once waitForFinished() has returned
 * true.
 */
#include "support/PeerProcess.h"

#include "support/HostPath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The Windows name of a Linux path, so that a Windows process can start a Linux program by it
// whatever its current drive.
QString WindowsPathOf(const QByteArray &linuxPath)
{
    using ToDos = wchar_t *(__cdecl *)(const char *);
    // Looked up at run time because only Wine's kernel32 exports this function; without it the
    // path is passed on unchanged.
    static const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!toDos)
        return QString::fromUtf8(linuxPath);
    wchar_t *dos = toDos(linuxPath.constData());
    if (!dos)
        return QString::fromUtf8(linuxPath);
    const QString name = QString::fromWCharArray(dos);
    // Wine allocates the name on the process heap, so it is freed here, after the copy into a
    // QString.
    HeapFree(GetProcessHeap(), 0, dos);
    return name;
}

QByteArray ShellQuoted(const QString &text)
{
    // Within single quotes the shell takes everything literally except the quote itself, which
    // becomes '\'' (close, escaped quote, reopen): it's turns into 'it'\''s'. An empty text gives
    // '' and so still counts as an argument.
    QByteArray quoted = text.toUtf8();
    quoted.replace("'", "'\\''");
    return '\'' + quoted + '\'';
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How long a peer whose input is kept open lives at most, should the test never close it (a
// test that crashed): a shell loop must not outlive the suite for ever.
constexpr int MaxOpenInputTenths = 6000;

// How often the result files of a peer are looked at.
constexpr int PollMilliseconds = 10;
#endif

} // namespace

PeerProcess::PeerProcess() = default;

PeerProcess::~PeerProcess()
{
    // The peer is ended before the members go, since destroying m_folder deletes the files the
    // shell still writes to.
    if ((m_process || m_folder) && !m_finished) {
        kill();
        waitForFinished(5000);
    }
}

bool PeerProcess::start(const QString &program, const QStringList &arguments, Input input)
{
#ifdef Q_OS_WIN
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        return false;
    const QString folder = HostPath(m_folder->path());
    auto file = [&](const char *name) { return ShellQuoted(folder + u'/' + QLatin1String(name)); };
    QByteArray command = ShellQuoted(program);
    for (const QString &argument : arguments)
        command += ' ' + ShellQuoted(argument);
    QByteArray script = "cd /\n";
    if (input == Input::Open) {
        // The loop writes nothing; it only holds the pipe open. When it ends, on the marker file
        // or after 6000 waits of 0.1 s (about ten minutes), the peer reads end of input.
        script += "{ i=0; while [ ! -e " + file("close-input") + " ] && [ $i -lt "
                  + QByteArray::number(MaxOpenInputTenths) + " ]; do sleep 0.1; i=$((i+1)); done; } | ";
        script += command;
    } else {
        script += command + " </dev/null";
    }
    // For a pipeline in the background $! is the process of its last command, so the pid and the
    // status belong to the peer and not to the input loop.
    script += " >" + file("out") + " 2>" + file("err") + " &\n";
    // Written under another name and then renamed, so that a reader who finds the file finds it
    // complete.
    script += "echo $! >" + file("pid.part") + " && mv " + file("pid.part") + ' ' + file("pid") + '\n';
    script += "wait $!\n";
    script +=
        "echo $? >" + file("status.part") + " && mv " + file("status.part") + ' ' + file("status") + '\n';
    script += ": >" + file("close-input") + '\n';
    QFile scriptFile(m_folder->filePath(QStringLiteral("run.sh")));
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script) != script.size())
        return false;
    // Closing flushes the script to disk before the shell reads it.
    scriptFile.close();
    // True means only that the shell was started: a program that cannot be run shows up later as a
    // shell status such as 127.
    return QProcess::startDetached(WindowsPathOf("/bin/sh"), {HostPath(scriptFile.fileName())});
#else
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(10000))
        return false;
    if (input == Input::None)
        m_process->closeWriteChannel();
    return true;
#endif
}

QByteArray PeerProcess::waitForLine(const QByteArray &prefix, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
#ifdef Q_OS_WIN
        if (!m_folder)
            return {};
        // The status comes after the last output: once it is there, the output is whole.
        const bool ended = m_finished || QFile::exists(m_folder->filePath(QStringLiteral("status")));
        // The file is read anew from its beginning each time; it only grows, so m_lineStart stays
        // valid.
        m_output = ReadFile(m_folder->filePath(QStringLiteral("out")));
#else
        if (!m_process)
            return {};
        m_output += m_process->readAllStandardOutput();
        const bool ended = m_process->state() == QProcess::NotRunning;
#endif
        // Only lines ended by a newline are examined, each once over all calls; an unfinished one
        // waits for the next round. With "first\nREADY 7\n" and the prefix "READY ", m_lineStart
        // goes from 0 to 6 and then to 14.
        for (qsizetype end; (end = m_output.indexOf('\n', m_lineStart)) >= 0;) {
            const QByteArray line = m_output.mid(m_lineStart, end - m_lineStart);
            m_lineStart = end + 1;
            if (line.startsWith(prefix))
                return line.endsWith('\r') ? line.chopped(1) : line;
        }
        // Tested after the search, so even an expired deadline gets one look at the output.
        if (ended || deadline.hasExpired())
            return {};
#ifdef Q_OS_WIN
        QThread::msleep(PollMilliseconds);
#else
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
#endif
    }
}

bool PeerProcess::waitForFinished(int milliseconds)
{
    if (m_finished)
        return true;
#ifdef Q_OS_WIN
    if (!m_folder)
        return false;
    const QString status = m_folder->filePath(QStringLiteral("status"));
    const QDeadlineTimer deadline(milliseconds);
    while (!QFile::exists(status)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PollMilliseconds);
    }
    // A status of 137 (128 + signal 9) becomes -1, and so does text that is not a number.
    bool number = false;
    const int code = ReadFile(status).trimmed().toInt(&number);
    // The shell gives a peer ended by a signal as 128 + the signal.
    m_exitCode = number && code <= 128 ? code : -1;
    m_output = ReadFile(m_folder->filePath(QStringLiteral("out")));
    m_errors = ReadFile(m_folder->filePath(QStringLiteral("err")));
#else
    if (!m_process)
        return false;
    // The state is asked first because QProcess::waitForFinished() returns false for a process
    // that has already ended.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(milliseconds))
        return false;
    m_exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    m_output += m_process->readAllStandardOutput();
    m_errors += m_process->readAllStandardError();
#endif
    m_finished = true;
    return true;
}

void PeerProcess::closeInput()
{
#ifdef Q_OS_WIN
    if (m_folder) {
        QFile marker(m_folder->filePath(QStringLiteral("close-input")));
        marker.open(QIODevice::WriteOnly);
    }
#else
    if (m_process)
        m_process->closeWriteChannel();
#endif
}

void PeerProcess::kill()
{
    // A finished peer is left alone, as its process number may belong to another process by now.
    // Otherwise this only sends the signal; waitForFinished() must still collect the end.
    if (m_finished)
        return;
#ifdef Q_OS_WIN
    if (!m_folder)
        return;
    // The signal reaches the peer alone, so the input loop is told to stop separately.
    closeInput();
    const QByteArray pid = ReadFile(m_folder->filePath(QStringLiteral("pid"))).trimmed();
    if (!pid.isEmpty())
        QProcess::startDetached(WindowsPathOf("/bin/kill"),
                                {QStringLiteral("-KILL"), QString::fromLatin1(pid)});
#else
    if (m_process)
        m_process->kill();
#endif
}

QByteArray PeerProcess::output() const
{
    return m_output;
}

QByteArray PeerProcess::errors() const
{
#ifdef Q_OS_WIN
    // Error output can be read here while the peer runs; in the QProcess branch it stays empty
    // until waitForFinished() succeeds.
    if (!m_finished && m_folder)
        return ReadFile(m_folder->filePath(QStringLiteral("err")));
#endif
    return m_errors;
}

PeerResult RunPeer(const QString &program, const QStringList &arguments, int milliseconds)
{
    PeerProcess peer;
    PeerResult result;
    // On a timeout the result keeps its defaults, without partial output, and the destructor of
    // peer kills the program.
    if (!peer.start(program, arguments) || !peer.waitForFinished(milliseconds))
        return result;
    result.finished = true;
    result.exitCode = peer.exitCode();
    result.output = peer.output();
    result.errors = peer.errors();
    return result;
}
