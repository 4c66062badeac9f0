#pragma once

// The print module: printing and the print preview (output/ReportPrinting.h) with Qt's
// printing library, built as a module of its own that the program loads when it first prints
// or previews, so that a start of the program maps neither that library nor the printing
// system's. Its entry gives a table of the functions of ReportPrinting.h; no exception crosses
// between the module and the program: each call reports how it ended and the program raises
// the error again on its side.

#include "output/ReportPrinting.h"

#include "util/ProgramModule.h"

#include <QString>

namespace PrintModule {

// How a call into the module ended, and what it hands back.
using ProgramModule::Outcome;
using ProgramModule::Result;

// Raised on the program's side from anything but Returned.
void Unwrap(const Result &result);

// Bumped whenever the table or PrintRequest changes, so that a module of another build is refused.
constexpr int Version = 2;

struct Functions
{
    int version;
    Result (*previewReport)(const PrintRequest &request);
    Result (*printReport)(const PrintRequest &request, bool askPrinter);
};

// The name of the module's entry, an extern "C" function taking nothing and returning
// const Functions *.
constexpr const char *EntryName = "KalvenorPrintFunctions";

// The module's file name in the program folder ("kalvenor-print", with the system's suffix).
QString ModuleBaseName();

} // namespace PrintModule
