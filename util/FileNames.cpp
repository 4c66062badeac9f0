#include "util/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of `folder` named `name`: the exact name when it exists, else the first entry
// (in name order, so the choice is stable) that matches ignoring case.
QString FindEntry(const QString &folder, const QString &name)
{
    const QString exact = folder + name;
    if (QFileInfo::exists(exact))
        return exact;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (QString::compare(entry, name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return QString();
}

bool IsPathDelimiter(QChar c)
{
    return c == QLatin1Char('/') || c == QDir::separator();
}

} // namespace

QString FindPathCaseInsensitive(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return QString();
    if (QFileInfo::exists(path))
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
}

bool FileExistsCaseInsensitive(const QString &path)
{
    const QString found = FindPathCaseInsensitive(path);
    return !found.isEmpty() && QFileInfo(found).isFile();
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
