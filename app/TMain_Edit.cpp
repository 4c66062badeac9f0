// The history of the design's changes: undo, redo, the saved state, and moving fills.
//
// NeedToSave and the history: the clean state of the undo stack is the design as it was last
// saved or opened. Stepping back or forth onto it clears the flag. Any other step keeps the
// rules of the change it undoes or redoes: adding, editing, deleting and moving a fill need
// saving, so undoing or redoing one sets the flag exactly when a step that needs saving lies
// between the new state and the clean one; showing or hiding a fill and choosing the base
// colour need no saving and leave the flag as it is. So a design that differs from the saved
// one only in which fills are shown is never reported as unsaved.
#include "app/TMain.h"

#include "app/FillCommands.h"
#include "app/FillListView.h"

#include <QAction>
#include <QUndoStack>

namespace {

// True when one of the steps between the two states of `stack` needs saving, or when the
// clean state is no longer in the history.
bool StepsNeedSaving(const QUndoStack *stack, int from, int to)
{
    if (from < 0 || to < 0)
        return true;
    for (int i = qMin(from, to); i < qMax(from, to); ++i) {
        if (FillCommands::SetsNeedToSave(stack->command(i)))
            return true;
    }
    return false;
}

QString StepText(const QString &prefix, const QString &step)
{
    // A fill's name is the user's text: an ampersand in it is no shortcut.
    if (step.isEmpty())
        return prefix;
    return prefix + QStringLiteral(": ") + QString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void TMain::designReplaced()
{
    UndoStack->clear();
    updateEditActions();
}

void TMain::designSaved()
{
    UndoStack->setClean();
    NeedToSave = false;
    updateEditActions();
}

void TMain::pushChange(QUndoCommand *command)
{
    // A step taken after undoing past the saved state drops that state from the history. If
    // only steps that need no saving lie between here and there, the design here is as good as
    // the saved one, and it takes over as the clean state.
    const int clean = UndoStack->cleanIndex();
    const int index = UndoStack->index();
    if (clean > index && !StepsNeedSaving(UndoStack, index, clean))
        UndoStack->setClean();
    const bool setsNeedToSave = FillCommands::SetsNeedToSave(command);
    UndoStack->push(command);
    if (setsNeedToSave)
        NeedToSave = true;
    updateEditActions();
}

void TMain::undoChange()
{
    if (UndoStack->canUndo())
        takeStep(UndoStack->command(UndoStack->index() - 1), [this] { UndoStack->undo(); });
}

void TMain::redoChange()
{
    if (UndoStack->canRedo())
        takeStep(UndoStack->command(UndoStack->index()), [this] { UndoStack->redo(); });
}

void TMain::takeStep(const QUndoCommand *step, const std::function<void()> &take)
{
    const bool setsNeedToSave = FillCommands::SetsNeedToSave(step);
    take();
    if (UndoStack->isClean())
        NeedToSave = false;
    else if (setsNeedToSave)
        NeedToSave = StepsNeedSaving(UndoStack, UndoStack->index(), UndoStack->cleanIndex());
    updateEditActions();
    SeznamVyplni->viewport()->update();
    DrawDesign();
}

void TMain::updateEditActions()
{
    showModified();
    UndoAction->setEnabled(UndoStack->canUndo());
    UndoAction->setText(
        StepText(QStringLiteral("Zpět"), UndoStack->canUndo() ? UndoStack->undoText() : QString()));
    RedoAction->setEnabled(UndoStack->canRedo());
    RedoAction->setText(
        StepText(QStringLiteral("Znovu"), UndoStack->canRedo() ? UndoStack->redoText() : QString()));
}

void TMain::moveFillUp()
{
    if (QTreeWidgetItem *row = SeznamVyplni->selectedRow()) {
        const int position = SeznamVyplni->indexOfTopLevelItem(row);
        moveFill(position, position - 1);
    }
}

void TMain::moveFillDown()
{
    if (QTreeWidgetItem *row = SeznamVyplni->selectedRow()) {
        const int position = SeznamVyplni->indexOfTopLevelItem(row);
        moveFill(position, position + 1);
    }
}

void TMain::moveFill(int from, int to)
{
    const int count = SeznamVyplni->topLevelItemCount();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    pushChange(FillCommands::MoveFill(SeznamVyplni, from, to));
    DrawDesign();
}
