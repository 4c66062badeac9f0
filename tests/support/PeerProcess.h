#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A peer program of the test machine (python3, ImageMagick, poppler): a Linux program, also
// when the tests are Windows programs under Wine. Paths in its arguments must be Linux names
// (HostPath).
//
// On Linux this is a QProcess. Under Wine a Linux child writes to Wine's own standard handles,
// not to QProcess's pipes, and QProcess never sees it end: there the peer runs under /bin/sh
// with its output redirected into files of a folder of its own, and the shell writes the exit
// status last; the peer is seen through those files.
class PeerProcess
{
public:
    enum class Input
    {
        None, // the peer reads an empty input
        Open  // its input stays open until closeInput()
    };

    PeerProcess();
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    bool start(const QString &program, const QStringList &arguments, Input input = Input::None);
    // The first line of its output that starts with `prefix`, without its line end; empty once
    // the peer ended without one or `milliseconds` passed.
    QByteArray waitForLine(const QByteArray &prefix, int milliseconds);
    bool waitForFinished(int milliseconds);
    void closeInput();
    void kill();

    bool finished() const { return m_finished; }
    // The exit code; -1 while running and when the peer crashed.
    int exitCode() const { return m_exitCode; }
    QByteArray output() const;
    QByteArray errors() const;

private:
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_folder;
    QByteArray m_output;
    QByteArray m_errors;
    qsizetype m_lineStart = 0; // of the output not yet searched by waitForLine
    bool m_finished = false;
    int m_exitCode = -1;
};

// A peer run to its end with an empty input.
struct PeerResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};
PeerResult RunPeer(const QString &program, const QStringList &arguments, int milliseconds = 60000);
