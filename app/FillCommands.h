#pragma once

#include "core/Fill.h"

#include <QString>
#include <QStringList>
#include <functional>

class FillListView;
class QTreeWidgetItem;
class QUndoCommand;

// The design's changes as steps of the main window's undo history. Each step changes the rows
// of the fill list or the base colour and nothing else: it neither draws nor touches the
// changed flag, and it cannot fail, so the history always matches the rows. The main window
// redraws and brings its flag up to date after every step.
//
// Rows are found by their position, which is what they are in the design; a position that the
// list no longer has (the rows were changed behind the history's back) is left alone.
namespace FillCommands {

// Appends `row`, which is not in any list yet; the step owns it while it is undone.
QUndoCommand *AddFill(FillListView *list, QTreeWidgetItem *row);
// Writes `after` into the row at `position`; undo writes `before` back.
QUndoCommand *EditFill(FillListView *list, int position, const Fill &before, const Fill &after);
// Takes the row at `position` out of the list; undo puts the very same row back.
QUndoCommand *DeleteFill(FillListView *list, int position);
// Shows a hidden fill or hides a shown one.
QUndoCommand *SwitchFill(FillListView *list, int position);
// Moves the row at `from` so that it ends at `to` (both positions in the list as it is);
// the selection goes with it.
QUndoCommand *MoveFill(FillListView *list, int from, int to);
// Makes `after` the base colour; `apply` sets the colour without drawing.
QUndoCommand *ChooseBaseColor(const std::function<void(qint32)> &apply, qint32 before, qint32 after);

// True for the steps after which the design needs saving: adding, editing, deleting and
// moving a fill. Showing or hiding a fill and choosing the base colour do not count.
bool SetsNeedToSave(const QUndoCommand *command);

} // namespace FillCommands
