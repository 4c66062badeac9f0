#pragma once

// The report module: the report file reader, the page, the PDF writer, the output setup, the
// fill table picture and the inquiry's dialog and progress (output/ReportOutput.h), built as a
// module of its own that the program loads when it first prints, makes a PDF or sends an
// inquiry, so that a start of the program neither maps nor pages in any of it. Its entry gives
// a table of the functions of ReportOutput.h, with what they take of the program's state as
// arguments; no exception crosses between the module and the program: each call reports how it
// ended and the program raises the error again on its side.

#include "output/ReportOutput.h"

#include "util/ProgramModule.h"

#include <QString>

namespace ReportModule {

// How a call into the module ended, and what it hands back.
using ProgramModule::Outcome;
using ProgramModule::Result;

// Raised on the program's side from anything but Returned; returns the value otherwise.
bool Unwrap(const Result &result);

// Bumped whenever the table or a type it passes changes, so that a module of another build is
// refused.
constexpr int Version = 2;

struct Functions
{
    int version;
    Result (*readFile)(const QString &fileName, ReportFileContents *contents);
    Result (*prepare)(const ReportDefinition &report, const ReportParameters &parameters,
                      const QString &reportFile, const ReportContinuation &continuation,
                      PreparedReport *prepared);
    Result (*run)(const ReportOutput::RunRequest &request, const PreparedReport &report,
                  ReportOutput::RunChoice *choice);
    Result (*renderPdf)(const PreparedReport &report, const ReportOutput::PdfSettings &settings,
                        QByteArray *pdf);
    Result (*drawFillTables)(const QList<Fill> &rows, const TPantoneList *pantone,
                             ReportOutput::FillTablePictures *pictures);
    Result (*sendInquiry)(const ReportOutput::Inquiry &inquiry, QFont (*bold)(QFont));
};

// The name of the module's entry, an extern "C" function taking nothing and returning
// const Functions *.
constexpr const char *EntryName = "KalvenorReportFunctions";

// The module's file name in the program folder ("kalvenor-report", with the system's suffix).
QString ModuleBaseName();

// The loader's caption in its refusals: "Modul pro sestavy „<path>“ nelze načíst: ...".
QString Caption();

} // namespace ReportModule
