#include "core/PatternFolder.h"

#include "util/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString PatternExtension = QStringLiteral(".bmp");

QString PatternFolderPath(const QString &dataPath)
{
    return dataPath + QStringLiteral("vzory");
}

void AppendCodePoint(QString &text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text.append(QChar(QChar::highSurrogate(c)));
        text.append(QChar(QChar::lowSurrogate(c)));
    } else {
        text.append(QChar(char16_t(c)));
    }
}

// Upper case letter by letter, where the upper-case letter still folds to the same letter:
// the lookup compares names that way, so the name shown always finds its file again. A
// locale's rules would make "ß" into "SS" and a dotless "ı" into an "I" that folds to "i".
QString UpperCaseLetters(const QString &name)
{
    QString upper;
    upper.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        const char32_t u = QChar::toUpper(c);
        AppendCodePoint(upper, QChar::toCaseFolded(u) == QChar::toCaseFolded(c) ? u : c);
    }
    return upper;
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
    if (found.isEmpty() || !IsExistingFile(found))
        return QString();
    return found;
}

QStringList ListGrainSizes(const QString &dataPath)
{
    const QString folder = PatternFolderPath(dataPath) + QDir::separator();
    QStringList files;
    for (const QString &entry : FolderEntries(folder)) {
        const QString file = DisplayFileName(entry);
        if (!file.endsWith(PatternExtension, Qt::CaseInsensitive))
            continue;
        // "..bmp" or ".bmp" would give a name no pattern lookup accepts.
        if (IsPlainFileName(file.chopped(PatternExtension.size())) && IsExistingFile(folder + entry))
            files.append(file);
    }
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int byCase = QString::compare(a, b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });

    QStringList names;
    names.reserve(files.size());
    for (const QString &file : std::as_const(files)) {
        const QString name = UpperCaseLetters(file.chopped(PatternExtension.size()));
        // "a.bmp" and "A.bmp" on a case-sensitive disk are one grain size to the user.
        if (names.isEmpty() || QString::compare(names.last(), name, Qt::CaseInsensitive) != 0)
            names.append(name);
    }
    return names;
}
