#pragma once

#include "output/ReportLayout.h"
#include "output/ReportPage.h"

#include <QObject>
#include <QString>

class TRvSystem;

// A report file with its reports: opened, one report selected, its parameters set, then run
// through the report system `Engine`.
class TRvProject : public QObject
{
    Q_OBJECT

public:
    explicit TRvProject(QObject *parent = nullptr);
    ~TRvProject() override;

    TRvSystem *Engine = nullptr;
    QString ProjectFile;

    // Reads ProjectFile; a file that is missing, unreadable or not a report file throws
    // KalvenorError with a Czech text that names it. Parameters and the selection start empty.
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }

    // Selects the report `name`, matched against the reports' names, or their full names when
    // `fullName` is true. False when the file holds no such report.
    bool SelectReport(const QString &name, bool fullName);

    // Sets a parameter; a name set again keeps its place.
    void SetParam(const QString &name, const QString &value);
    QString GetParam(const QString &name) const;
    const ReportParameters &Params() const { return m_parameters; }

    // Pictures that continue the picture of image parameter `source`, one a following page.
    void SetContinuation(const QString &source, const QList<QImage> &pictures);

    // The selected report with the parameters, ready for output. Throws KalvenorError when no
    // report is open or selected, or when the report cannot be filled in.
    PreparedReport Prepare() const;

    // Runs the selected report through Engine. Returns false when the user cancelled.
    bool Execute();

private:
    bool m_open = false;
    ReportFileContents m_contents;
    int m_selected = -1;
    QString m_requested;
    ReportParameters m_parameters;
    ReportContinuation m_continuation;
};
