#include "util/ProgramModule.h"

#include <QFileInfo>
#include <QLibrary>

namespace ProgramModule {

const void *LoadTable(const QString &path, const char *entryName, QString *error)
{
    // QLibrary would try other names and a search path for a relative or unknown name: only this
    // file, and only when it is there.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile()) {
        *error = QStringLiteral("soubor neexistuje.");
        return nullptr;
    }
    QLibrary library(path);
    using Entry = const void *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(entryName));
    if (!entry) {
        *error = library.errorString();
        return nullptr;
    }
    // QLibrary unloads nothing by itself: the module stays for the life of the program.
    const void *table = entry();
    if (!table)
        *error = QStringLiteral("modul nevydal svou tabulku.");
    return table;
}

bool Unwrap(const Result &result, const QString &crashed)
{
    switch (result.outcome) {
    case Outcome::Returned:
        return result.value;
    case Outcome::Failed:
        throw KalvenorError(result.message);
    case Outcome::Cancelled:
    case Outcome::Crashed:
        break;
    }
    throw KalvenorError(QStringLiteral("%1: %2").arg(crashed, result.message));
}

QString ModuleFileName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".dll");
#else
    return baseName + QStringLiteral(".so");
#endif
}

} // namespace ProgramModule
