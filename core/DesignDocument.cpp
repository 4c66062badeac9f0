/*
 * Keeps a design's fills and base colour index and makes each edit undoable. An edit method checks
 * its arguments, builds a step holding what both directions need, and pushes it on the QUndoStack.
 * The push runs the step's redo() at once, so the first change and later undos and redos go
 * through the same do... methods, which alter the data and emit the detailed signals; changed()
 * follows when the whole edit is done. Only replace() sets the data directly, and it drops the
 * history.
 */
#include "core/DesignDocument.h"

#include "core/Pantone.h"

#include <QUndoCommand>

namespace {

QString StepName(const QString &action, const QString &caption)
{
    // "přidání" with the caption "A" gives "přidání výplně A".
    return action + QStringLiteral(" výplně ") + caption;
}

} // namespace

// A step of the history. Its first run is the change itself, which the user made where they
// look; every later run is an undo or redo, after which the fill it changed is shown.
class DesignDocument::Step : public QUndoCommand
{
public:
    Step(DesignDocument *document, const QString &text)
        : m_document(document)
    {
        setText(text);
    }

protected:
    void showAfterFirstRun(int position)
    {
        // QUndoStack::push() calls redo() itself, so the first call here belongs to the edit and
        // only clears the flag.
        if (!m_firstRun)
            emit m_document->fillToShow(position);
        m_firstRun = false;
    }

    DesignDocument *m_document;

private:
    bool m_firstRun = true;
};

class DesignDocument::InsertStep : public Step
{
public:
    InsertStep(DesignDocument *document, int position, const Fill &fill)
        : Step(document, StepName(QStringLiteral("přidání"), fill.Caption)),
          m_position(position),
          m_fill(fill)
    {}

    void redo() override
    {
        m_document->doInsert(m_position, m_fill);
        showAfterFirstRun(m_position);
    }
    void undo() override { m_document->doRemove(m_position); }

private:
    int m_position;
    Fill m_fill;
};

class DesignDocument::RemoveStep : public Step
{
public:
    // The fill is copied before the push, while the position still names it; undo() has no other
    // source for it.
    RemoveStep(DesignDocument *document, int position)
        : Step(document, StepName(QStringLiteral("smazání"), document->fill(position).Caption)),
          m_position(position),
          m_fill(document->fill(position))
    {}

    void redo() override { m_document->doRemove(m_position); }
    void undo() override
    {
        m_document->doInsert(m_position, m_fill);
        emit m_document->fillToShow(m_position);
    }

private:
    int m_position;
    Fill m_fill;
};

class DesignDocument::ReplaceStep : public Step
{
public:
    // m_before must be read here, ahead of the first redo(). Both fills are kept whole, so undo
    // restores every field, not just the edited ones.
    ReplaceStep(DesignDocument *document, int position, const Fill &after, const QString &text)
        : Step(document, text),
          m_position(position),
          m_before(document->fill(position)),
          m_after(after)
    {}

    void redo() override { write(m_after); }
    void undo() override { write(m_before); }

private:
    void write(const Fill &fill)
    {
        m_document->doReplace(m_position, fill);
        showAfterFirstRun(m_position);
    }

    int m_position;
    Fill m_before;
    Fill m_after;
};

class DesignDocument::MoveStep : public Step
{
public:
    MoveStep(DesignDocument *document, int from, int to)
        : Step(document, StepName(QStringLiteral("posunutí"), document->fill(from).Caption)
                             + (to < from ? QStringLiteral(" nahoru") : QStringLiteral(" dolů"))),
          m_from(from),
          m_to(to)
    {}

    // The moved fill goes on being the one the user works with.
    void redo() override
    {
        m_document->doMove(m_from, m_to);
        emit m_document->fillToShow(m_to);
    }
    void undo() override
    {
        // Swapping the two positions is the exact inverse, because m_to is where the fill stands
        // after the move.
        m_document->doMove(m_to, m_from);
        emit m_document->fillToShow(m_from);
    }

private:
    int m_from;
    int m_to;
};

class DesignDocument::BaseColorStep : public Step
{
public:
    BaseColorStep(DesignDocument *document, qint32 after)
        : Step(document, (QStringLiteral("volba základní barvy ") + GetPantoneName(after)).trimmed()),
          m_before(document->baseColorIndex()),
          m_after(after)
    {}

    void redo() override { m_document->doSetBaseColor(m_after); }
    void undo() override { m_document->doSetBaseColor(m_before); }

private:
    qint32 m_before;
    qint32 m_after;
};

DesignDocument::DesignDocument(QObject *parent)
    : QObject(parent)
{
    connect(&m_history, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

DesignDocument::~DesignDocument() = default;

DesignRecord DesignDocument::record() const
{
    return DesignRecord{m_baseColorIndex, m_fills};
}

// The steps refer to positions in the former list, so they cannot outlive it. The new data is in
// place before the history is cleared, since clearing may emit modifiedChanged(false) and its
// listeners may read the design.
void DesignDocument::replace(const DesignRecord &design)
{
    emit designAboutToBeReset();
    m_fills = design.Rows;
    m_baseColorIndex = design.BaseColorIndex;
    // Clearing makes the history clean again; a design forced to count as changed is
    // unchanged once it is replaced.
    m_history.clear();
    emit designReset();
    emit baseColorChanged(m_baseColorIndex);
    emit changed();
}

bool DesignDocument::insertFill(int position, const Fill &fill)
{
    // A position equal to fillCount() is valid here and appends; the other edits need an existing
    // fill.
    if (position < 0 || position > fillCount())
        return false;
    push(new InsertStep(this, position, fill));
    return true;
}

bool DesignDocument::removeFill(int position)
{
    if (position < 0 || position >= fillCount())
        return false;
    push(new RemoveStep(this, position));
    return true;
}

bool DesignDocument::replaceFill(int position, const Fill &fill)
{
    if (position < 0 || position >= fillCount())
        return false;
    push(new ReplaceStep(this, position, fill, StepName(QStringLiteral("úprava"), fill.Caption)));
    return true;
}

bool DesignDocument::moveFill(int from, int to)
{
    // A move onto itself is refused, so it leaves no empty step in the history.
    if (from == to || from < 0 || to < 0 || from >= fillCount() || to >= fillCount())
        return false;
    push(new MoveStep(this, from, to));
    return true;
}

bool DesignDocument::switchFill(int position)
{
    if (position < 0 || position >= fillCount())
        return false;
    Fill switched = fill(position);
    const bool shown = switched.StateIndex != 0;
    // Any state other than 0 counts as shown: 2 becomes 0, and undo brings back 2, not 1.
    switched.StateIndex = shown ? 0 : 1;
    push(new ReplaceStep(
        this, position, switched,
        StepName(shown ? QStringLiteral("skrytí") : QStringLiteral("zobrazení"), switched.Caption)));
    return true;
}

bool DesignDocument::setBaseColor(qint32 index)
{
    if (index == m_baseColorIndex)
        return false;
    push(new BaseColorStep(this, index));
    return true;
}

void DesignDocument::push(Step *step)
{
    // The stack takes ownership of the step and deletes any undone steps it supersedes.
    m_history.push(step);
    emit changed();
}

void DesignDocument::undo()
{
    if (!m_history.canUndo())
        return;
    m_history.undo();
    emit changed();
}

void DesignDocument::redo()
{
    if (!m_history.canRedo())
        return;
    m_history.redo();
    emit changed();
}

QString DesignDocument::undoText() const
{
    return m_history.canUndo() ? m_history.undoText() : QString();
}

QString DesignDocument::redoText() const
{
    return m_history.canRedo() ? m_history.redoText() : QString();
}

void DesignDocument::setSaved()
{
    // Marks the current point of the history: undoing past it reports the design as modified, and
    // redoing back to it as unmodified.
    m_history.setClean();
}

void DesignDocument::setModified()
{
    // Leaves no clean point in the history, so undo cannot make the design count as unmodified;
    // setSaved() or replace() can.
    m_history.resetClean();
}

void DesignDocument::doInsert(int position, const Fill &fill)
{
    emit fillAboutToBeInserted(position);
    m_fills.insert(position, fill);
    emit fillInserted(position);
}

Fill DesignDocument::doRemove(int position)
{
    emit fillAboutToBeRemoved(position);
    const Fill removed = m_fills.takeAt(position);
    emit fillRemoved(position);
    return removed;
}

void DesignDocument::doReplace(int position, const Fill &fill)
{
    m_fills[position] = fill;
    emit fillChanged(position);
}

void DesignDocument::doMove(int from, int to)
{
    emit fillAboutToBeMoved(from, to);
    // The target is the index after the move: with A B C D, moving 0 to 2 gives B C A D.
    m_fills.move(from, to);
    emit fillMoved(from, to);
}

void DesignDocument::doSetBaseColor(qint32 index)
{
    m_baseColorIndex = index;
    emit baseColorChanged(index);
}
