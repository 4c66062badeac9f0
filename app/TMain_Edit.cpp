// The menu "Úpravy": undo and redo of the design's changes, and moving fills. The history and
// the changed state belong to the design document; the window names the steps in the menu.
#include "app/TMain.h"

#include "app/FillListView.h"
#include "core/DesignDocument.h"

#include <QAction>

namespace {

QString StepText(const QString &prefix, const QString &step)
{
    // A fill's name is the user's text: an ampersand in it is no shortcut.
    if (step.isEmpty())
        return prefix;
    return prefix + QStringLiteral(": ") + QString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

bool TMain::NeedToSave() const
{
    return m_document->isModified();
}

void TMain::undoChange()
{
    m_document->undo();
}

void TMain::redoChange()
{
    m_document->redo();
}

void TMain::updateEditActions()
{
    showModified();
    UndoAction->setEnabled(m_document->canUndo());
    UndoAction->setText(StepText(QStringLiteral("Zpět"), m_document->undoText()));
    RedoAction->setEnabled(m_document->canRedo());
    RedoAction->setText(StepText(QStringLiteral("Znovu"), m_document->redoText()));
}

void TMain::moveFillUp()
{
    const int position = SeznamVyplni->selectedPosition();
    if (position >= 0)
        moveFill(position, position - 1);
}

void TMain::moveFillDown()
{
    const int position = SeznamVyplni->selectedPosition();
    if (position >= 0)
        moveFill(position, position + 1);
}

void TMain::moveFill(int from, int to)
{
    m_document->moveFill(from, to);
}
