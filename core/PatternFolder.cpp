#include "core/PatternFolder.h"

#include "util/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

const QString PatternExtension = QStringLiteral(".bmp");

QString PatternFolderPath(const QString &dataPath)
{
    return dataPath + QStringLiteral("vzory");
}

} // namespace

QString PatternFilePath(const QString &dataPath, const QString &grainName)
{
    if (!IsPlainFileName(grainName))
        return QString();
    return PatternFolderPath(dataPath) + QDir::separator() + grainName + PatternExtension;
}

QString FindPatternFile(const QString &dataPath, const QString &grainName)
{
    const QString path = PatternFilePath(dataPath, grainName);
    if (path.isEmpty())
        return QString();
    const QString found = FindPathCaseInsensitive(path);
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return QString();
    return found;
}

QStringList ListGrainSizes(const QString &dataPath)
{
    const QDir folder(PatternFolderPath(dataPath));
    if (!folder.exists())
        return {};

    QStringList files;
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &entry : entries) {
        if (!entry.endsWith(PatternExtension, Qt::CaseInsensitive))
            continue;
        // "..bmp" or ".bmp" would give a name no pattern lookup accepts.
        if (IsPlainFileName(entry.chopped(PatternExtension.size())))
            files.append(entry);
    }
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int byCase = QString::compare(a, b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });

    const QLocale locale;
    QStringList names;
    names.reserve(files.size());
    for (const QString &file : std::as_const(files)) {
        const QString name = locale.toUpper(file.chopped(PatternExtension.size()));
        // "a.bmp" and "A.bmp" on a case-sensitive disk are one grain size to the user.
        if (names.isEmpty() || names.last() != name)
            names.append(name);
    }
    return names;
}
