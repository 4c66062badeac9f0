#include "util/FileNames.h"

#include "util/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

constexpr char16_t CarriedBase = 0xDC00;

// A carried byte: a lone low surrogate in U+DC80..U+DCFF (the low half of a surrogate pair
// is a character of its own).
bool IsCarried(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && text.at(i - 1).isHighSurrogate());
}

bool HasCarried(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsCarried(text, i))
            return true;
    }
    return false;
}

#ifndef Q_OS_WIN
// The entry of `folder` named `name`: the exact name when it exists, else the first entry
// (in name order, so the choice is stable) that matches ignoring case.
QString FindEntry(const QString &folder, const QString &name)
{
    const QString exact = folder + name;
    if (PathExists(exact))
        return exact;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString wanted = DisplayFileName(name);
    const QStringList entries = FolderEntries(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString &entry : entries) {
        if (QString::compare(DisplayFileName(entry), wanted, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return QString();
}
#endif

bool IsPathDelimiter(QChar c)
{
    return c == QLatin1Char('/') || c == QDir::separator();
}

#ifdef Q_OS_WIN
// The length of the root of a path with forward slashes: "C:/", "C:", "//server/share/", "/";
// 0 for a relative path.
qsizetype RootLength(const QString &path)
{
    if (path.startsWith(QLatin1String("//"))) {
        const qsizetype server = path.indexOf(QLatin1Char('/'), 2);
        if (server < 0)
            return path.size();
        const qsizetype share = path.indexOf(QLatin1Char('/'), server + 1);
        return share < 0 ? path.size() : share + 1;
    }
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return path.size() > 2 && path.at(2) == QLatin1Char('/') ? 3 : 2;
    return path.startsWith(QLatin1Char('/')) ? 1 : 0;
}

// The name of the existing entry `path` as the disk spells it. Windows opens a file by any
// spelling of its name, so a name that "exists" tells nothing of its own spelling; the
// directory search gives it. Empty when there is no such entry.
QString EntryNameOnDisk(const QString &path)
{
    WIN32_FIND_DATAW data;
    const HANDLE find =
        FindFirstFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), &data);
    if (find == INVALID_HANDLE_VALUE)
        return QString();
    FindClose(find);
    return QString::fromWCharArray(data.cFileName);
}

// `path` with every name in it spelled as on disk, each separator as given (a doubled or a
// trailing one dropped); empty when a name is not there.
QString SpelledAsOnDisk(const QString &path)
{
    const auto isSeparator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    // The root is taken as it stands: a drive letter or a server name has no spelling of its own.
    const qsizetype rootLength = RootLength(QDir::fromNativeSeparators(path));
    QString found = path.left(rootLength);
    qsizetype i = rootLength;
    while (i < path.size()) {
        QChar separator;
        while (i < path.size() && isSeparator(path.at(i)))
            separator = path.at(i++);
        const qsizetype start = i;
        while (i < path.size() && !isSeparator(path.at(i)))
            ++i;
        const QString component = path.mid(start, i - start);
        if (component.isEmpty())
            break;
        if (!separator.isNull() && !found.isEmpty() && !isSeparator(found.back()))
            found += separator;
        if (component == QLatin1String(".") || component == QLatin1String("..")) {
            found += component;
            continue;
        }
        // Wildcards would make the search match other names; no Windows name holds them.
        if (component.contains(QLatin1Char('*')) || component.contains(QLatin1Char('?')))
            return QString();
        const QString entry = EntryNameOnDisk(found + component);
        if (entry.isEmpty())
            return QString();
        found += entry;
    }
    return PathExists(found) ? found : QString();
}
#endif

} // namespace

QString FindPathCaseInsensitive(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return QString();
#ifdef Q_OS_WIN
    // Every spelling of an existing name exists here: the answer is the disk's own spelling.
    const QString spelled = SpelledAsOnDisk(path);
    if (!spelled.isEmpty())
        return spelled;
    // A folder on the way that may be passed but not listed: the path as given.
    return PathExists(path) ? path : QString();
#else
    if (PathExists(path))
        return path;

    const QString cleanPath = QDir::fromNativeSeparators(path);
    QString found;
    QStringList components = cleanPath.split(QLatin1Char('/'));
    if (QDir::isAbsolutePath(cleanPath)) {
        // The root ("/", or "C:/" on Windows) is taken as it stands.
        found = components.takeFirst() + QLatin1Char('/');
    }
    for (const QString &component : std::as_const(components)) {
        if (component.isEmpty())
            continue;
        if (!found.isEmpty() && !found.endsWith(QLatin1Char('/')))
            found += QLatin1Char('/');
        found = FindEntry(found, component);
        if (found.isEmpty())
            return QString();
    }
    return found;
#endif
}

bool FileExistsCaseInsensitive(const QString &path)
{
    const QString found = FindPathCaseInsensitive(path);
    return !found.isEmpty() && IsExistingFile(found);
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(u'\0'));
}

QString ChangeFileExt(const QString &path, const QString &extension)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (IsPathDelimiter(c))
            break;
        if (c == QLatin1Char('.'))
            return path.left(i) + extension;
    }
    return path + extension;
}

QString FileNameFromNative(const QByteArray &name)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(name);
    if (!decoder.hasError())
        return decoded;
    QString carried;
    carried.reserve(name.size());
    for (const char octet : name) {
        const auto value = uchar(octet);
        carried.append(value < 0x80 ? QChar(char16_t(value)) : QChar(char16_t(CarriedBase + value)));
    }
    return carried;
}

QByteArray NativeFileName(const QString &path)
{
    if (!HasCarried(path))
        return QFile::encodeName(path);
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsCarried(path, i))
            continue;
        bytes += QFile::encodeName(path.mid(runStart, i - runStart));
        if (i < path.size())
            bytes.append(char(path.at(i).unicode() - CarriedBase));
        runStart = i + 1;
    }
    return bytes;
}

QString DisplayFileName(const QString &name)
{
    if (!HasCarried(name))
        return name;
    QString display;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsCarried(name, i)) {
            const char octet = char(name.at(i).unicode() - CarriedBase);
            display += FromAnsi(QByteArrayView(&octet, 1));
        } else {
            display += name.at(i);
        }
    }
    return display;
}

QStringList FolderEntries(const QString &folder)
{
    QStringList entries;
#ifdef Q_OS_UNIX
    // QDir leaves out every name that is not valid UTF-8.
    DIR *dir = opendir(NativeFileName(folder).constData());
    if (!dir)
        return entries;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            entries.append(FileNameFromNative(name));
    }
    closedir(dir);
#else
    // Windows names are Unicode, which QDir reads whole (through the wide-character API).
    entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Unsorted);
#endif
    // The same order on every system, whatever the locale: "first in name order" must pick
    // the same entry everywhere.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool PathExists(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    return !path.isEmpty() && !path.contains(QChar(u'\0'))
           && stat(NativeFileName(path).constData(), &status) == 0;
#else
    return QFileInfo::exists(path);
#endif
}

bool IsExistingFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    return !path.isEmpty() && !path.contains(QChar(u'\0'))
           && stat(NativeFileName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}
