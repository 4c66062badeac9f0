#pragma once

#include "core/DesignFile.h"
#include "core/Fill.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

// The design being edited, apart from any window: the fills in order and the base colour's
// PANTONE index, the history of its changes and whether it differs from the design last saved.
//
// Every change goes through one of the change functions below and becomes one step of the
// history, which changes the fills by position. The design counts as changed exactly when the
// history is away from its clean state: undoing back to the design as saved makes it unchanged
// again, and every kind of change (showing or hiding a fill and choosing the base colour too)
// marks it changed. Only setModified marks a design changed that no step has changed.
//
// Views follow the signals: the fine-grained ones while the fills change (a list model keeps
// in step with them), then `changed` once the change is complete, so a slot that draws the
// design may fail without leaving the history half-way through a step.
class DesignDocument : public QObject
{
    Q_OBJECT

public:
    explicit DesignDocument(QObject *parent = nullptr);
    ~DesignDocument() override;

    const QList<Fill> &fills() const { return m_fills; }
    int fillCount() const { return int(m_fills.size()); }
    // The fill at `position`, which must be in the list.
    const Fill &fill(int position) const { return m_fills.at(position); }
    qint32 baseColorIndex() const { return m_baseColorIndex; }
    // The design as its file holds it.
    DesignRecord record() const;

    // Makes `design` the design outside the history (start-up, New, Open): the history starts
    // again from it, and it counts as saved.
    void replace(const DesignRecord &design);

    // The changes. Each one that changes something is a step of the history and gives true;
    // a position outside the list, a move onto itself or the base colour it already has give
    // false and change nothing.
    bool insertFill(int position, const Fill &fill);
    bool appendFill(const Fill &fill) { return insertFill(fillCount(), fill); }
    bool removeFill(int position);
    bool replaceFill(int position, const Fill &fill);
    // Moves the fill at `from` so that it ends at `to`, both positions in the list as it is.
    bool moveFill(int from, int to);
    // Shows a hidden fill, hides a shown one.
    bool switchFill(int position);
    bool setBaseColor(qint32 index);

    void undo();
    void redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // The names of the steps undo and redo would take; empty when there is none.
    QString undoText() const;
    QString redoText() const;
    const QUndoStack &history() const { return m_history; }

    // The design differs from the one last saved or opened.
    bool isModified() const { return !m_history.isClean(); }
    // The design as it now is has been saved.
    void setSaved();
    // The design counts as changed until it is next saved, whatever undo does.
    void setModified();

signals:
    // A list model brackets each change with the "about to" signal before it and the other
    // one after it.
    void fillAboutToBeInserted(int position);
    void fillInserted(int position);
    void fillAboutToBeRemoved(int position);
    void fillRemoved(int position);
    // The fill at `position` has new content (also its shown state).
    void fillChanged(int position);
    void fillAboutToBeMoved(int from, int to);
    void fillMoved(int from, int to);
    void baseColorChanged(qint32 index);
    // Everything may have changed: the design was replaced.
    void designAboutToBeReset();
    void designReset();
    // A change, an undo, a redo or a replace is complete.
    void changed();
    void modifiedChanged(bool modified);
    // An undo or a redo changed the fill at `position` (a move also when first taken): a view
    // shows that fill to the user.
    void fillToShow(int position);

private:
    class Step;
    class InsertStep;
    class RemoveStep;
    class ReplaceStep;
    class MoveStep;
    class BaseColorStep;

    void push(Step *step);
    // The edits the steps make; the positions are valid.
    void doInsert(int position, const Fill &fill);
    Fill doRemove(int position);
    void doReplace(int position, const Fill &fill);
    void doMove(int from, int to);
    void doSetBaseColor(qint32 index);

    QList<Fill> m_fills;
    qint32 m_baseColorIndex = -1;
    QUndoStack m_history;
};
