#include "output/TRvSystem.h"

#include "output/ReportPage.h"
#include "output/TOutputSetupDlg.h"
#include "output/TRvRenderPDF.h"
#include "util/KalvenorError.h"
#include "widgets/Screens.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

#include <memory>

namespace {

// The small window that tells which page is being made while pages go out.
class StatusWindow : public QWidget
{
public:
    StatusWindow(const QString &title, QWidget *parent)
        : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    {
        setObjectName(QStringLiteral("StatusWindow"));
        setWindowTitle(title);
        setAttribute(Qt::WA_ShowWithoutActivating);
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("StatusText"));
        m_text->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_text);
        setFixedSize(260, 80);
        CentreOnScreen(this);
    }

    void showText(const QString &text)
    {
        m_text->setText(text);
        if (!isVisible())
            show();
        // Painted now: the pages are made on this thread without returning to the event loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QLabel *m_text = nullptr;
};

} // namespace

TRvSystem::TRvSystem(QObject *parent)
    : QObject(parent)
{}

TRvSystem::~TRvSystem() = default;

QString TRvSystem::StatusText(const QString &format, int page)
{
    QString text = format;
    return text.replace(QStringLiteral("%p"), QString::number(page));
}

QWidget *TRvSystem::window() const
{
    return qobject_cast<QWidget *>(parent());
}

bool TRvSystem::Execute(const PreparedReport &report)
{
    TReportDest destination = DefaultDest;
    QString fileName = OutputFileName;
    TRvRenderPDF *renderer = DoNativeOutput ? nullptr : RenderObject;

    if (SystemSetups.testFlag(ssAllowSetup)) {
        const QList<TRvRenderPDF *> renderers = TRvRenderPDF::Registered();
        QStringList formats;
        QStringList extensions;
        for (const TRvRenderPDF *candidate : renderers) {
            formats.append(candidate->DisplayName);
            extensions.append(candidate->FileExtension);
        }
        TOutputSetupDlg dialog(TitleSetup, formats, extensions, window());
        dialog.SetDestination(destination == rdPrinter ? TOutputSetupDlg::Printer
                              : destination == rdFile  ? TOutputSetupDlg::File
                                                       : TOutputSetupDlg::Preview);
        dialog.SetFileName(fileName);
        const int current = renderers.indexOf(RenderObject);
        if (current >= 0)
            dialog.CbFormat->setCurrentIndex(current);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        switch (dialog.GetDestination()) {
        case TOutputSetupDlg::Printer:
            destination = rdPrinter;
            break;
        case TOutputSetupDlg::Preview:
            destination = rdPreview;
            break;
        case TOutputSetupDlg::File:
            destination = rdFile;
            renderer = renderers.value(dialog.Format());
            fileName = renderer ? renderer->WithExtension(dialog.FileName()) : dialog.FileName();
            break;
        }
        // The dialog offers the user's last choice the next time.
        DefaultDest = destination;
        if (destination == rdFile) {
            OutputFileName = fileName;
            if (renderer)
                RenderObject = renderer;
        }
    }

    switch (destination) {
    case rdPreview:
        preview(report);
        break;
    case rdPrinter:
        print(report, SystemSetups.testFlag(ssAllowSetup));
        break;
    case rdFile:
        toFile(report, renderer, fileName, SystemSetups.testFlag(ssAllowSetup));
        break;
    }
    return true;
}

void TRvSystem::setUpPrinter(QPrinter &printer, const PreparedReport &report) const
{
    printer.setPageLayout(report.pageLayout);
    printer.setFullPage(true);
    printer.setDocName(SystemPrinter.Title);
    printer.setCopyCount(qMax(1, SystemPrinter.Copies));
}

void TRvSystem::printOn(QPrinter &printer, const PreparedReport &report)
{
    StatusWindow status(TitleStatus, window());
    status.showText(StatusText(SystemPrinter.StatusFormat, 1));
    QPainter painter;
    if (!painter.begin(&printer))
        throw KalvenorError(QStringLiteral("Tisk na tiskárnu %1 nelze zahájit.").arg(printer.printerName()));
    PaintReportPage(painter, report);
    if (!painter.end())
        throw KalvenorError(QStringLiteral("Tisk na tiskárnu %1 se nezdařil.").arg(printer.printerName()));
}

void TRvSystem::print(const PreparedReport &report, bool askPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report);
    if (askPrinter) {
        QPrintDialog dialog(&printer, window());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        CentreOnScreen(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    printOn(printer, report);
}

void TRvSystem::preview(const PreparedReport &report)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report);
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setObjectName(QStringLiteral("PreviewDlg"));
    dialog.setWindowTitle(TitlePreview);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &report](QPrinter *target) {
        QPainter painter;
        if (!painter.begin(target))
            return;
        // The preview paints through its own engine; anything else is the print the user asked for.
        const bool printing = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Picture;
        std::unique_ptr<StatusWindow> status;
        if (printing) {
            status = std::make_unique<StatusWindow>(TitleStatus, window());
            status->showText(StatusText(SystemPrinter.StatusFormat, 1));
        }
        PaintReportPage(painter, report);
        painter.end();
    });
    // At the system's zoom, and the dialog's "fit" buttons left as the dialog leaves them after
    // a zoom: the group not exclusive, neither button down.
    auto atZoom = [this, &dialog] {
        if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(SystemPreview.ZoomFactor / 100.0);
        }
        for (const char *name : {"fitPageAction", "fitWidthAction"}) {
            if (auto *fit = dialog.findChild<QAction *>(QLatin1String(name))) {
                if (QActionGroup *group = fit->actionGroup())
                    group->setExclusive(false);
                fit->setChecked(false);
            }
        }
    };
    atZoom();
    dialog.resize(900, 760);
    CentreOnScreen(&dialog);
    dialog.exec();
}

void TRvSystem::toFile(const PreparedReport &report, TRvRenderPDF *renderer, const QString &fileName,
                       bool showStatus)
{
    if (!renderer)
        throw KalvenorError(QStringLiteral("Pro výstup do souboru není zvolen žádný formát."));
    if (fileName.isEmpty())
        throw KalvenorError(QStringLiteral("Pro výstup do souboru není zadán název souboru."));
    // An unattended run (no setup dialog) opens no window at all.
    std::unique_ptr<StatusWindow> status;
    if (showStatus) {
        status = std::make_unique<StatusWindow>(TitleStatus, window());
        status->showText(StatusText(SystemFiler.StatusFormat, 1));
    }
    renderer->Render(report, fileName);
}
