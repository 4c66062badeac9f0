#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// Answering the real modal windows a command opens. A test arms an answer before it runs the
// command; the answer runs as soon as the modal window is up (inside its event loop) and
// closes it, the way a user would.
namespace ModalAnswer {

// What a message box showed, captured when it was answered.
struct SeenBox
{
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Waits for the next modal QMessageBox, records it in `seen` and presses `button`.
void AnswerNextBox(QMessageBox::StandardButton button, SeenBox *seen);

// What a file dialog showed when it was answered.
struct SeenFileDialog
{
    bool seen = false;
    QString title;
    QString directory;            // the folder it started in
    QString fileName;             // the name box before anything was typed
    QStringList nameFilters;
    QString defaultSuffix;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool native = true;
    QStringList selected;         // what it handed back
};

// Waits for the next modal QFileDialog, records it in `seen`, types `name` into its name box
// and presses its Open or Save button; an empty name presses Cancel instead.
void AnswerNextFileDialog(const QString &name, SeenFileDialog *seen = nullptr);

// One answer of a command that opens several modal windows one after the other.
using Answer = std::function<void(QWidget *)>;
// Presses `button` in a message box; typing `name` into a file dialog (empty: Cancel).
// A window of another kind is closed.
Answer Box(QMessageBox::StandardButton button, SeenBox *seen = nullptr);
Answer File(const QString &name, SeenFileDialog *seen = nullptr);
// Answers the next modal windows in turn, the first with the first answer and so on.
void InTurn(const QList<Answer> &answers);

// Waits for the next modal widget and runs `act` on it; `act` must close it (accept, reject,
// click a button, ...). Nested answers can be armed inside `act`.
void WithNextModal(const std::function<void(QWidget *)> &act);

// Runs `act` on the next modal widget that can be cast to T.
template<typename T>
void WithNext(const std::function<void(T *)> &act)
{
    WithNextModal([act](QWidget *w) {
        T *typed = qobject_cast<T *>(w);
        if (typed)
            act(typed);
    });
}

// Drops every answer still waiting for its modal window.
void CancelPending();

// True when no modal widget is open (checks that nothing was left hanging).
bool NoModalOpen();

} // namespace ModalAnswer
