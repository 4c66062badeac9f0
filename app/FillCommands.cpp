/*
 * Builds undo steps that change the rows of a fill list in place, plus one that hands a base
 * colour to a callback. The factory functions at the end only record positions and contents; the
 * change is made when QUndoStack runs redo() on push, and undo() takes it back. Steps reach their
 * row by position through RowAt, so they have to run in the history's order, meeting the list as
 * the neighbouring step left it. The adding and deleting steps also own their row while it is out
 * of the list.
 */
#include "app/FillCommands.h"

#include "app/FillListView.h"
#include "core/Pantone.h"
#include "widgets/FillRow.h"

#include <QUndoCommand>

namespace FillCommands {

namespace {

// A step of the history, which knows whether the design needs saving after it.
class FillCommand : public QUndoCommand
{
public:
    FillCommand(const QString &text, bool setsNeedToSave)
        : m_setsNeedToSave(setsNeedToSave)
    {
        setText(text);
    }

    bool setsNeedToSave() const { return m_setsNeedToSave; }

private:
    bool m_setsNeedToSave;
};

// "přidání" with the caption "A" gives "přidání výplně A".
QString NameOf(const QString &action, const QString &caption)
{
    return action + QStringLiteral(" výplně ") + caption;
}

// Null for a negative or too large position; the steps take null as nothing to do.
QTreeWidgetItem *RowAt(FillListView *list, int position)
{
    return position >= 0 && position < list->topLevelItemCount() ? list->topLevelItem(position) : nullptr;
}

// Empty when there is no such row, so a step can build its text before its position has been
// checked.
QString CaptionAt(FillListView *list, int position)
{
    const QTreeWidgetItem *row = RowAt(list, position);
    return row ? FillRow::Caption(row) : QString();
}

// Undoing or redoing a step shows the row it changed. The first run of a step is the command
// itself, which leaves the selection as the user had it.
void ShowRow(FillListView *list, QTreeWidgetItem *row)
{
    list->setCurrentItem(row);
    list->scrollToItem(row);
}

// The position is the row count at creation, so the step has to be pushed before other rows are
// added or removed. With three rows it is 3: redo() inserts at index 3, which appends, and undo()
// takes index 3 out again.
class AddFillCommand : public FillCommand
{
public:
    AddFillCommand(FillListView *list, QTreeWidgetItem *row)
        : FillCommand(NameOf(QStringLiteral("přidání"), FillRow::Caption(row)), true),
          m_list(list),
          m_row(row),
          m_position(list->topLevelItemCount())
    {}

    // Frees the row of a step that was never pushed or was dropped while undone. A row in the list
    // is the list's to delete.
    ~AddFillCommand() override
    {
        if (m_owned)
            delete m_row;
    }

    void redo() override
    {
        if (!m_owned || m_position > m_list->topLevelItemCount())
            return;
        m_list->insertTopLevelItem(m_position, m_row);
        m_owned = false;
        if (!m_firstRun)
            ShowRow(m_list, m_row);
        m_firstRun = false;
    }

    void undo() override
    {
        // The pointer is compared, not just the position, so that the row taken out is the one
        // this step put in. On a mismatch m_owned stays false and the list keeps its row.
        if (m_owned || RowAt(m_list, m_position) != m_row)
            return;
        m_list->takeTopLevelItem(m_position);
        m_owned = true;
    }

private:
    FillListView *m_list;
    QTreeWidgetItem *m_row;
    int m_position;
    // While the step is undone the row is out of the list and belongs here.
    bool m_owned = true;
    bool m_firstRun = true;
};

// Holds both contents in full and no row pointer, so undo and redo are the same write with
// different data.
class EditFillCommand : public FillCommand
{
public:
    EditFillCommand(FillListView *list, int position, const Fill &before, const Fill &after)
        : FillCommand(NameOf(QStringLiteral("úprava"), after.Caption), true),
          m_list(list),
          m_position(position),
          m_before(before),
          m_after(after)
    {}

    void redo() override { write(m_after); }
    void undo() override { write(m_before); }

private:
    void write(const Fill &content)
    {
        QTreeWidgetItem *row = RowAt(m_list, m_position);
        if (!row)
            return;
        FillRow::Write(row, content);
        if (!m_firstRun)
            ShowRow(m_list, row);
        m_firstRun = false;
    }

    FillListView *m_list;
    int m_position;
    Fill m_before;
    Fill m_after;
    bool m_firstRun = true;
};

// The caption is read in the constructor because redo() takes the row away. Ownership runs the
// other way round than in AddFillCommand: gained by redo(), given back by undo(). No first-run
// flag is needed, as redo() leaves no row to show.
class DeleteFillCommand : public FillCommand
{
public:
    DeleteFillCommand(FillListView *list, int position)
        : FillCommand(NameOf(QStringLiteral("smazání"), CaptionAt(list, position)), true),
          m_list(list),
          m_position(position)
    {}

    ~DeleteFillCommand() override
    {
        if (m_row && m_owned)
            delete m_row;
    }

    void redo() override
    {
        if (m_owned || !RowAt(m_list, m_position))
            return;
        m_row = m_list->takeTopLevelItem(m_position);
        m_owned = true;
    }

    void undo() override
    {
        // Deleting the last of three rows leaves two, so position 2 equals the count and is still
        // a valid place to insert.
        if (!m_owned || m_position > m_list->topLevelItemCount())
            return;
        m_list->insertTopLevelItem(m_position, m_row);
        m_owned = false;
        ShowRow(m_list, m_row);
    }

private:
    FillListView *m_list;
    QTreeWidgetItem *m_row = nullptr;
    int m_position;
    // While the step is done the row is out of the list and belongs here.
    bool m_owned = false;
};

// From state 0 the step is named "zobrazení", redo() writes 1 and undo() writes 0; from state 1 it
// is named "skrytí" and writes 0, then 1.
class SwitchFillCommand : public FillCommand
{
public:
    SwitchFillCommand(FillListView *list, int position, int before)
        : FillCommand(NameOf(before == 0 ? QStringLiteral("zobrazení") : QStringLiteral("skrytí"),
                             CaptionAt(list, position)),
                      false),
          m_list(list),
          m_position(position),
          m_before(before)
    {}

    void redo() override { write(m_before == 0 ? 1 : 0); }
    void undo() override { write(m_before); }

private:
    void write(int stateIndex)
    {
        QTreeWidgetItem *row = RowAt(m_list, m_position);
        if (!row)
            return;
        FillRow::SetStateIndex(row, stateIndex);
        if (!m_firstRun)
            ShowRow(m_list, row);
        m_firstRun = false;
    }

    FillListView *m_list;
    int m_position;
    int m_before;
    bool m_firstRun = true;
};

class MoveFillCommand : public FillCommand
{
public:
    MoveFillCommand(FillListView *list, int from, int to)
        : FillCommand(NameOf(QStringLiteral("posunutí"), CaptionAt(list, from))
                          + (to < from ? QStringLiteral(" nahoru") : QStringLiteral(" dolů")),
                      true),
          m_list(list),
          m_from(from),
          m_to(to)
    {}

    void redo() override { move(m_from, m_to); }
    void undo() override { move(m_to, m_from); }

private:
    // Taking the row out first closes the gap, so `to` is the final index in both directions. In A
    // B C D, move(1, 3) leaves A C D and then gives A C D B; move(3, 1) restores A B C D.
    void move(int from, int to)
    {
        // Both ends are checked before the row is taken out, since a row taken without a place to
        // go would be lost from the list.
        if (!RowAt(m_list, from) || !RowAt(m_list, to))
            return;
        QTreeWidgetItem *row = m_list->takeTopLevelItem(from);
        m_list->insertTopLevelItem(to, row);
        ShowRow(m_list, row);
    }

    FillListView *m_list;
    int m_from;
    int m_to;
};

class ChooseBaseColorCommand : public FillCommand
{
public:
    // Trimming removes the trailing space that an empty PANTONE name would leave.
    ChooseBaseColorCommand(const std::function<void(qint32)> &apply, qint32 before, qint32 after)
        : FillCommand((QStringLiteral("volba základní barvy ") + GetPantoneName(after)).trimmed(), false),
          m_apply(apply),
          m_before(before),
          m_after(after)
    {}

    void redo() override { m_apply(m_after); }
    void undo() override { m_apply(m_before); }

private:
    // Called again on every undo and redo, so whatever it captures has to live as long as the
    // history.
    std::function<void(qint32)> m_apply;
    qint32 m_before;
    qint32 m_after;
};

} // namespace

QUndoCommand *AddFill(FillListView *list, QTreeWidgetItem *row)
{
    return new AddFillCommand(list, row);
}

QUndoCommand *EditFill(FillListView *list, int position, const Fill &before, const Fill &after)
{
    return new EditFillCommand(list, position, before, after);
}

QUndoCommand *DeleteFill(FillListView *list, int position)
{
    return new DeleteFillCommand(list, position);
}

QUndoCommand *SwitchFill(FillListView *list, int position)
{
    const QTreeWidgetItem *row = RowAt(list, position);
    // The state is read now, not in redo(), so the step should be pushed before the row is
    // switched by other means.
    return new SwitchFillCommand(list, position, row ? FillRow::StateIndex(row) : 0);
}

QUndoCommand *MoveFill(FillListView *list, int from, int to)
{
    return new MoveFillCommand(list, from, to);
}

QUndoCommand *ChooseBaseColor(const std::function<void(qint32)> &apply, qint32 before, qint32 after)
{
    return new ChooseBaseColorCommand(apply, before, after);
}

// A command that is not a FillCommand, or a null pointer, counts as needing a save.
bool SetsNeedToSave(const QUndoCommand *command)
{
    const auto *fillCommand = dynamic_cast<const FillCommand *>(command);
    return !fillCommand || fillCommand->setsNeedToSave();
}

} // namespace FillCommands
