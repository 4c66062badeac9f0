/*
 * Keeps one opened report file in memory and turns a selected report plus its parameters into a
 * prepared report for the engine. Open comes first, because it discards any selection, parameters
 * and continuation set earlier; SelectReport, SetParam and SetContinuation may then follow in any
 * order. Execute passes through Prepare, which checks that state and throws when something is
 * missing.
 */
#include "output/TRvProject.h"

#include "output/ReportOutput.h"
#include "output/TRvSystem.h"
#include "util/KalvenorError.h"

#include <QDir>

TRvProject::TRvProject(QObject *parent)
    : QObject(parent)
{}

TRvProject::~TRvProject() = default;

void TRvProject::Open()
{
    // Resetting first means that a ReadFile that throws leaves the project closed and empty, not
    // holding the previous file's reports.
    Close();
    m_contents = ReportOutput::ReadFile(ProjectFile);
    m_open = true;
}

void TRvProject::Close()
{
    m_open = false;
    m_contents = {};
    m_selected = -1;
    m_requested.clear();
    m_parameters.clear();
    m_continuation = {};
}

bool TRvProject::SelectReport(const QString &name, bool fullName)
{
    // Kept even when nothing matches, so that Prepare can name the missing report. A failed search
    // also drops the previous selection, and of several matches the first wins.
    m_requested = name;
    m_selected = -1;
    for (int i = 0; i < m_contents.reports.size(); ++i) {
        const ReportDefinition &report = m_contents.reports.at(i);
        if ((fullName ? report.fullName : report.name).compare(name, Qt::CaseInsensitive) == 0) {
            m_selected = i;
            return true;
        }
    }
    return false;
}

void TRvProject::SetParam(const QString &name, const QString &value)
{
    for (auto &parameter : m_parameters) {
        // Parameter names are case-sensitive, unlike report names: "Date" and "date" are two
        // entries.
        if (parameter.first == name) {
            parameter.second = value;
            return;
        }
    }
    m_parameters.append({name, value});
}

QString TRvProject::GetParam(const QString &name) const
{
    for (const auto &parameter : m_parameters) {
        if (parameter.first == name)
            return parameter.second;
    }
    // An unset parameter gives a null string, so isEmpty() cannot tell it from one set to empty
    // text.
    return {};
}

void TRvProject::SetContinuation(const QString &source, const QList<QImage> &pictures)
{
    m_continuation = ReportContinuation{source, pictures};
}

PreparedReport TRvProject::Prepare() const
{
    const QString shown = QDir::toNativeSeparators(ProjectFile);
    if (!m_open)
        throw KalvenorError(QStringLiteral("Soubor sestavy %1 není otevřen.").arg(shown));
    if (m_selected < 0) {
        if (m_requested.isEmpty())
            throw KalvenorError(
                QStringLiteral("V souboru sestavy %1 není vybrána žádná sestava.").arg(shown));
        throw KalvenorError(
            QStringLiteral("Soubor sestavy %1 neobsahuje sestavu „%2“.").arg(shown, m_requested));
    }
    return ReportOutput::Prepare(m_contents.reports.at(m_selected), m_parameters, ProjectFile,
                                 m_continuation);
}

bool TRvProject::Execute()
{
    // Everything is filled in and loaded before any output starts, so a bad report never
    // leaves a partial page or file behind.
    const PreparedReport report = Prepare();
    if (!Engine)
        throw KalvenorError(QStringLiteral("Sestavu nelze spustit: chybí tiskový systém."));
    return Engine->Execute(report);
}
