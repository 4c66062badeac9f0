#include "util/SafeWrite.h"

#include "util/FileNames.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The file is written here with the system's own calls rather than QSaveFile: Qt 6.4's QSaveFile
// keeps the data in its buffer, loses a write error that only shows when the buffer is flushed
// and then commits an empty or cut-off file over the old one. Every byte and the sync are
// checked before the new file replaces the old one.
namespace SafeWrite {

namespace {

QString ReasonText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Soubor %1 nelze uložit: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString RandomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 8; ++i)
        suffix.append(QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]));
    return suffix;
}

// Temporaries are named ".NAME.kvsave-" and eight letters or digits: hidden beside their file,
// and never the name of a file of the user's, so that a later save may remove those that a
// killed save left behind.

#ifdef Q_OS_WIN

QString TemporaryPrefix(const QString &baseName)
{
    return QLatin1Char('.') + baseName + QStringLiteral(".kvsave-");
}

QString SystemReason(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("na disku není dost místa");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("přístup byl odepřen");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("disk je chráněn proti zápisu");
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("složka neexistuje");
    case ERROR_DIRECTORY:
        return QStringLiteral("na místě souboru je složka");
    default:
        return qt_error_string(int(error));
    }
}

std::wstring Wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// A temporary still open in another save cannot be deleted (it is opened without sharing):
// only those left behind go.
void RemoveStrayTemporaries(const QString &folder, const QString &baseName)
{
    const std::wstring pattern =
        Wide(folder + QLatin1Char('/') + TemporaryPrefix(baseName) + QLatin1Char('*'));
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW(Wide(folder + QLatin1Char('/') + name).c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

bool WriteFileBytes(const QString &fileName, const QByteArray &bytes, QString *errorText,
                    Durability durability)
{
    const QFileInfo info(fileName);
    const QString target =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    const QString baseName = QFileInfo(target).fileName();
    auto fail = [&](DWORD error) {
        if (errorText)
            *errorText = ReasonText(fileName, SystemReason(error));
        return false;
    };
    if (QFileInfo(target).isDir())
        return fail(ERROR_DIRECTORY);
    RemoveStrayTemporaries(folder, baseName);

    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = Wide(folder + QLatin1Char('/') + TemporaryPrefix(baseName) + RandomSuffix());
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return fail(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return fail(ERROR_FILE_EXISTS);

    auto abandon = [&](DWORD error) {
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return fail(error);
    };
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(std::min<qint64>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr))
            return abandon(GetLastError());
        if (written == 0)
            return abandon(ERROR_DISK_FULL);
        data += written;
        left -= written;
    }
    const bool synced = durability == Durability::Synced;
    if (synced && !FlushFileBuffers(file))
        return abandon(GetLastError());
    if (!CloseHandle(file)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return fail(error);
    }
    // Written through: the new name is on the disk when the call returns.
    if (!MoveFileExW(temporary.c_str(), Wide(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | (synced ? MOVEFILE_WRITE_THROUGH : 0))) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return fail(error);
    }
    return true;
}

#else

QString SystemReason(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("na disku není dost místa");
    case EDQUOT:
        return QStringLiteral("byla překročena kvóta disku");
    case EIO:
        return QStringLiteral("chyba vstupu a výstupu zařízení");
    case EACCES:
    case EPERM:
        return QStringLiteral("přístup byl odepřen");
    case EROFS:
        return QStringLiteral("disk je jen pro čtení");
    case EISDIR:
        return QStringLiteral("na místě souboru je složka");
    case ENOENT:
        return QStringLiteral("složka neexistuje");
    case ENOTDIR:
        return QStringLiteral("cesta vede přes soubor, který není složka");
    default:
        return qt_error_string(error);
    }
}

// A file descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

bool WriteAllBytes(int fd, const QByteArray &bytes, int *error)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (written == 0) {
            *error = ENOSPC;
            return false;
        }
        data += written;
        left -= size_t(written);
    }
    return true;
}

// Every save holds a lock on its temporary until it is in place; one nobody holds was left
// by a save that was killed, and goes.
void RemoveStrayTemporaries(int folder, const QByteArray &prefix)
{
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR *listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return;
    }
    QList<QByteArray> candidates;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix) && name.size() == prefix.size() + 8)
            candidates.append(name);
    }
    ::closedir(listing);
    for (const QByteArray &name : candidates) {
        const Descriptor fd(
            ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened;
        struct stat named;
        if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)
            || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the same file under that name, not another save's new one.
        if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlinkat(folder, name.constData(), 0);
    }
}

// A temporary file in `folder` that has no name yet, so that a save killed while it writes
// leaves nothing behind; -1 where the file system cannot make one.
int OpenUnnamed(int folder, mode_t mode)
{
#ifdef O_TMPFILE
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
#else
    Q_UNUSED(folder);
    Q_UNUSED(mode);
#endif
    return -1;
}

// Gives the unnamed file `fd` a temporary name in `folder`. False where links to it cannot be
// made (no /proc): the caller writes a named temporary instead.
bool NameUnnamed(int fd, int folder, const QByteArray &prefix, QByteArray *name)
{
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = prefix + RandomSuffix().toLatin1();
        if (::linkat(AT_FDCWD, procPath.constData(), folder, name->constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int OpenNamed(int folder, const QByteArray &prefix, mode_t mode, QByteArray *name, int *error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = prefix + RandomSuffix().toLatin1();
        const int fd = ::openat(folder, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) {
            *error = errno;
            return -1;
        }
    }
    *error = EEXIST;
    return -1;
}

bool WriteFileBytes(const QString &fileName, const QByteArray &bytes, QString *errorText,
                    Durability durability)
{
    auto fail = [&](int error) {
        if (errorText)
            *errorText = ReasonText(fileName, SystemReason(error));
        return false;
    };
    // A link is kept a link: the file it points to is the one replaced.
    QByteArray target = NativeFileName(QFileInfo(fileName).absoluteFilePath());
    struct stat status;
    if (::lstat(target.constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (char *resolved = ::realpath(target.constData(), nullptr)) {
            target = resolved;
            ::free(resolved);
        }
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray baseName = target.mid(slash + 1);

    const bool exists = ::stat(target.constData(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return fail(EISDIR);
    // The new file keeps the permissions of the one it replaces; a new one gets the usual
    // ones (the process's umask applies).
    const mode_t mode = exists ? (status.st_mode & 07777) : 0666;

    const Descriptor folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return fail(errno);
    const QByteArray prefix = '.' + baseName + ".kvsave-";
    RemoveStrayTemporaries(folder.get(), prefix);

    const bool synced = durability == Durability::Synced;
    int error = 0;
    QByteArray temporary;
    Descriptor file(OpenUnnamed(folder.get(), mode));
    bool named = false;
    if (file.get() >= 0) {
        if (!WriteAllBytes(file.get(), bytes, &error))
            return fail(error);
        if ((exists && ::fchmod(file.get(), mode) != 0) || (synced && ::fsync(file.get()) != 0))
            return fail(errno);
        named = NameUnnamed(file.get(), folder.get(), prefix, &temporary);
        if (!named)
            file.reset();
    }
    auto abandon = [&](int reason) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return fail(reason);
    };
    if (!named) {
        file.reset(OpenNamed(folder.get(), prefix, mode, &temporary, &error));
        if (file.get() < 0)
            return fail(error);
        if (!WriteAllBytes(file.get(), bytes, &error))
            return abandon(error);
        if ((exists && ::fchmod(file.get(), mode) != 0) || (synced && ::fsync(file.get()) != 0))
            return abandon(errno);
    }
    // The lock stays until the file is in place, so that no other save takes it for a stray.
    if (::renameat(folder.get(), temporary.constData(), folder.get(), baseName.constData()) != 0)
        return abandon(errno);
    file.reset();
    // The new name must survive a power cut too. Some file systems cannot sync a folder at all.
    if (synced && ::fsync(folder.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return fail(errno);
    return true;
}

#endif

} // namespace

bool WriteBytes(const QString &fileName, const QByteArray &bytes, QString *errorText, Durability durability)
{
    return WriteFileBytes(fileName, bytes, errorText, durability);
}

bool WriteWith(const QString &fileName, const std::function<bool(QIODevice &)> &write, QString *errorText,
               Durability durability)
{
    // Our files are small: they are made whole in memory, then written in one go.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) {
        if (errorText && errorText->isEmpty())
            *errorText = ReasonText(fileName, QStringLiteral("zápis se nezdařil"));
        return false;
    }
    buffer.close();
    return WriteFileBytes(fileName, bytes, errorText, durability);
}

bool WriteBitmap(const QString &fileName, const QImage &image, QString *errorText, Durability durability)
{
    return WriteWith(
        fileName, [&image](QIODevice &device) { return image.save(&device, "BMP"); }, errorText, durability);
}

} // namespace SafeWrite
