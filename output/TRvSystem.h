#pragma once

#include "output/ReportOutput.h"

#include <QFlags>
#include <QObject>
#include <QString>

class QWidget;
class TRvRenderPDF;
struct PreparedReport;

enum TSystemSetup
{
    ssAllowSetup = 0x1, // the output setup dialog comes first
    ssAllowCopies = 0x2,
    ssAllowPrinterSetup = 0x4,
    ssAllowDestPreview = 0x8,
    ssAllowDestPrinter = 0x10,
    ssAllowDestFile = 0x20,
};
Q_DECLARE_FLAGS(TSystemSetups, TSystemSetup)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSystemSetups)

// The report system: sends a prepared report to the preview, a printer or a file, after its
// output setup dialog when that is allowed. It holds the settings; the work is the report
// code's (output/ReportOutput.h).
class TRvSystem : public QObject
{
    Q_OBJECT

public:
    // `parent` is also the window that the system's dialogs belong to when it is a widget.
    explicit TRvSystem(QObject *parent = nullptr);
    ~TRvSystem() override;

    TReportDest DefaultDest = rdPreview;
    bool DoNativeOutput = true; // false: files are made by RenderObject
    TRvRenderPDF *RenderObject = nullptr;
    QString OutputFileName;
    TSystemSetups SystemSetups = TSystemSetups(0x3F);

    QString TitleSetup = QStringLiteral("Output setup");
    QString TitleStatus = QStringLiteral("Report status");
    QString TitlePreview = QStringLiteral("Report preview");

    struct TSystemFiler
    {
        QString StatusFormat = QStringLiteral("Page %p"); // while a file is written
    } SystemFiler;
    struct TSystemPrinter
    {
        QString StatusFormat = QStringLiteral("Page %p"); // while pages go to the printer
        QString Title = QStringLiteral("Report");         // the print job's name
        int Copies = 1;
    } SystemPrinter;
    struct TSystemPreview
    {
        int ZoomFactor = 100; // per cent
    } SystemPreview;

    // Runs `report` to the destination. Returns false when the user cancelled the output
    // setup; an output that fails throws KalvenorError. A choice accepted in the output setup
    // becomes DefaultDest (and for a file OutputFileName and RenderObject).
    bool Execute(const PreparedReport &report);

    // The status text for page `page`.
    static QString StatusText(const QString &format, int page);

private:
    QWidget *window() const;
};
