#pragma once

// The program's modules (the report, printing, the inquiry's mail client) are loaded when first needed,
// from the program folder only: by their full path beside the executable, never from a search
// path, and a module whose table is not of this build is refused. Every table begins with its
// version, an int.

#include "util/KalvenorError.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <exception>
#include <type_traits>

namespace ProgramModule {

// The table that the entry `entryName` (an extern "C" function taking nothing) of the module at
// `path` returns, or null with the reason in `error`. A loaded module stays loaded.
const void *LoadTable(const QString &path, const char *entryName, QString *error);

// The table of module `fileName` in `folder`, of `version`. Anything else throws KalvenorError
// "<caption> „<path>“ nelze načíst: <reason>".
template<class Table>
const Table &Load(const QString &folder, const QString &fileName, const char *entryName, int version,
                  const QString &caption)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    QString error;
    const auto *table = static_cast<const Table *>(LoadTable(path, entryName, &error));
    if (table && table->version != version) {
        table = nullptr;
        error = QStringLiteral("patří k jiné verzi programu.");
    }
    if (!table)
        throw KalvenorError(
            QStringLiteral("%1 „%2“ nelze načíst: %3").arg(caption, QDir::toNativeSeparators(path), error));
    return *table;
}

// The table of module `fileName` in the program folder, loaded by the first call that succeeds
// and kept from then on; a call that fails throws as Load does, and the next one tries again.
template<class Table>
const Table &LoadFromProgramFolder(const QString &fileName, const char *entryName, int version,
                                   const QString &caption)
{
    static const Table &table =
        Load<Table>(QCoreApplication::applicationDirPath(), fileName, entryName, version, caption);
    return table;
}

// How a call into a module ended.
enum class Outcome
{
    Returned,
    Failed,    // KalvenorError, with its message
    Cancelled, // the call was stopped by its caller (the mail module's SendMailCancelled)
    Crashed,   // any other exception, with its text
};

// What every function of a module's table hands back; `value` is the answer of a function that
// answers yes or no.
struct Result
{
    Outcome outcome = Outcome::Returned;
    bool value = false;
    QString message;
};

// The program's side of a call: Failed is raised again as KalvenorError with its message, and
// Crashed (or Cancelled, which the caller raises itself first) as KalvenorError
// "<crashed>: <text>"; otherwise the value.
bool Unwrap(const Result &result, const QString &crashed);

// The module's side of a table's function: runs `call` so that no exception crosses into the
// program. KalvenorError gives Outcome::Failed with its message, any other exception
// Outcome::Crashed with its text; the value of a call that returns bool is the result's value.
template<class Call>
Result Guarded(Call call)
{
    Result result;
    try {
        if constexpr (std::is_same_v<decltype(call()), bool>)
            result.value = call();
        else
            call();
    } catch (const KalvenorError &error) {
        result.outcome = Outcome::Failed;
        result.message = error.message();
    } catch (const std::exception &error) {
        result.outcome = Outcome::Crashed;
        result.message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        result.outcome = Outcome::Crashed;
    }
    return result;
}

// The file name of the module `baseName` in the program folder, with the system's suffix.
QString ModuleFileName(const QString &baseName);

} // namespace ProgramModule
