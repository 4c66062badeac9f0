/*
 * Opens for reading a file whose carried name QFile would encode differently, by handing QFile a
 * descriptor opened with the raw bytes; other opens go to QFile unchanged.
 */
#include "util/NativeFile.h"

#include "util/FileNames.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool NativeFile::open(OpenMode mode)
{
#ifdef Q_OS_UNIX
    const QByteArray native = NativeFileName(fileName());
    if (native == QFile::encodeName(fileName()) || (mode & ReadWrite) != ReadOnly)
        return QFile::open(mode);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setErrorString(qt_error_string(errno)); // in the words QFile uses
        return false;
    }
    struct stat status;
    // A read-only open also succeeds on a folder, hence the type check; errno is saved before
    // close can change it.
    const int error = fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (error != 0) {
        ::close(fd);
        setErrorString(qt_error_string(error));
        return false;
    }
    if (!QFile::open(fd, mode, AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    return QFile::open(mode);
#endif
}
