#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

// A folder bind-mounted read-only onto itself for the life of the object, as an installed
// program's folder is to its user (root ignores permission bits, a read-only mount it cannot).
// Mounting needs the right to mount: `isMounted()` is false, with `error()` saying why, where
// it is refused.
class ReadOnlyMount
{
public:
    explicit ReadOnlyMount(const QString &folder);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};

// A home of the user's own in a temporary directory: HOME and the XDG folders point into it for
// the life of the object, so that the user's places the program chooses are the test's. On
// Windows the user's local application data and documents folders are redirected into it (as
// Windows moves them, in the user's shell folders), one object at a time across processes.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    bool isValid() const { return m_dir.isValid() && m_redirected; }
    QString path() const { return m_dir.path(); }
#ifdef Q_OS_WIN
    // Windows keeps settings and data in the same local application data folder.
    QString configFolder() const
    {
        return m_dir.filePath(QStringLiteral("AppData/Local"));
    }
    QString dataFolder() const
    {
        return m_dir.filePath(QStringLiteral("AppData/Local"));
    }
#else
    QString configFolder() const
    {
        return m_dir.filePath(QStringLiteral(".config"));
    }
    QString dataFolder() const
    {
        return m_dir.filePath(QStringLiteral(".local/share"));
    }
#endif
    QString documentsFolder() const
    {
        return m_dir.filePath(QStringLiteral("Documents"));
    }

private:
    QTemporaryDir m_dir;
    bool m_redirected = false;
    QList<QPair<QByteArray, QByteArray>> m_saved;
    QList<QByteArray> m_unset;
#ifdef Q_OS_WIN
    struct ShellFolder
    {
        QString name;
        bool existed = false;
        unsigned long type = 0;
        QByteArray value;
    };
    bool redirectShellFolders();
    void restoreShellFolders();
    QList<ShellFolder> m_shellFolders;
    void *m_lock = nullptr;
#endif
};
