/*
 * Translates the system's settings and the registered renderers into one request for
 * ReportOutput::Run, then takes the user's accepted choice back into those settings. Formats
 * travel as positions in the renderer list, both ways.
 */
#include "output/TRvSystem.h"

#include "output/TRvRenderPDF.h"

#include <QScopeGuard>
#include <QWidget>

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
    // Null when there is no parent or it is not a widget.
    return qobject_cast<QWidget *>(parent());
}

bool TRvSystem::Execute(const PreparedReport &report)
{
    // One copy serves the whole run, so that an index in the request or the choice keeps meaning
    // the same renderer.
    const QList<TRvRenderPDF *> renderers = TRvRenderPDF::Registered();
    ReportOutput::RunRequest request;
    request.window = window();
    request.askSetup = SystemSetups.testFlag(ssAllowSetup);
    request.destination = DefaultDest;
    request.fileName = OutputFileName;
    for (const TRvRenderPDF *renderer : renderers)
        request.formats.append(renderer->Settings());
    // -1 when RenderObject is null or not registered. With two renderers and the second set, this
    // is 1, and fileFormat is 1 too unless DoNativeOutput makes it -1.
    request.offeredFormat = int(renderers.indexOf(RenderObject));
    request.fileFormat = DoNativeOutput ? -1 : request.offeredFormat;
    request.titleSetup = TitleSetup;
    request.titleStatus = TitleStatus;
    request.titlePreview = TitlePreview;
    request.fileStatusText = StatusText(SystemFiler.StatusFormat, 1);
    request.printStatusText = StatusText(SystemPrinter.StatusFormat, 1);
    request.jobName = SystemPrinter.Title;
    request.copies = SystemPrinter.Copies;
    request.zoomFactor = SystemPreview.ZoomFactor;

    // A choice accepted in the output setup is kept even when the output then fails: the
    // dialog offers the user's last choice the next time.
    ReportOutput::RunChoice choice;
    // Must stay declared after `choice` and `renderers`: locals are destroyed in reverse order,
    // and the guard reads both on return or exception.
    const auto keepChoice = qScopeGuard([&] {
        if (!choice.made)
            return;
        DefaultDest = choice.destination;
        if (choice.destination == rdFile) {
            OutputFileName = choice.fileName;
            // value() gives null for an index outside the list, which leaves RenderObject as it
            // was.
            if (TRvRenderPDF *renderer = renderers.value(choice.format))
                RenderObject = renderer;
        }
    });
    return ReportOutput::Run(request, report, &choice);
}
