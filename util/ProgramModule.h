#pragma once

// The program's modules (the inquiry's mail client, printing) are loaded when first needed,
// from the program folder only: by their full path beside the executable, never from a search
// path, and a module whose table is not of this build is refused. Every table begins with its
// version, an int.

#include "util/KalvenorError.h"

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

// The module's side of a table's function: runs `call` so that no exception crosses into the
// program. KalvenorError gives Outcome::Failed with its message, any other exception
// Outcome::Crashed with its text; the value of a call that returns bool is the result's value.
// `Result` has `outcome` (an enum with Failed and Crashed) and `message`, and `value` for calls
// that return bool.
template<class Result, class Call>
Result Guarded(Call call)
{
    using Outcome = decltype(Result::outcome);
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

} // namespace ProgramModule
