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

} // namespace ProgramModule
