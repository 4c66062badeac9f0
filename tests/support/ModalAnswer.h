#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// Answering the real modal windows a command opens. A test arms an answer before it runs the
// command; the answer runs as soon as the modal window is up (inside its event loop) and
// closes it, the way a user would.
//
// The answers fail fast instead of hanging: a window of another kind than the answer expects,
// and a window the answer left open, fail the test and are closed; once a test has failed
// that way, every further modal window is closed too. An answer still waiting for its window
// fails the test where the test says its command is done (ExpectAllAnswered), and at the end
// of every test (see TestMain.cpp).
namespace ModalAnswer {

// What a message box showed, captured when it was answered.
struct SeenBox
{
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton; // the one Enter presses
    QRect frame;                                                       // where the box stood, frame included
};

// Waits for the next modal QMessageBox, records it in `seen` and presses `button`.
void AnswerNextBox(QMessageBox::StandardButton button, SeenBox *seen);

// What a file dialog showed when it was answered.
struct SeenFileDialog
{
    bool seen = false;
    QString title;
    QString directory; // the folder it started in
    QString fileName;  // the name box before anything was typed
    QStringList nameFilters;
    QString defaultSuffix;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool native = true;
    QStringList selected; // what it handed back
};

// Waits for the next modal QFileDialog, records it in `seen`, types `name` into its name box
// and presses its Open or Save button; an empty name presses Cancel instead.
void AnswerNextFileDialog(const QString &name, SeenFileDialog *seen = nullptr);

// One answer of a command that opens several modal windows one after the other.
using Answer = std::function<void(QWidget *)>;
// Presses `button` in a message box; types `name` into a file dialog (empty: Cancel).
// A window of another kind fails the test and is closed.
Answer Box(QMessageBox::StandardButton button, SeenBox *seen = nullptr);
Answer File(const QString &name, SeenFileDialog *seen = nullptr);
// Answers the next modal windows in turn, the first with the first answer and so on.
void InTurn(const QList<Answer> &answers);

// Waits for the next modal widget and runs `act` on it; `act` must close it (accept, reject,
// click a button, ...). Nested answers can be armed inside `act`.
void WithNextModal(const std::function<void(QWidget *)> &act);

// Waits for the next modal widget and runs `act` on it when it is a `expected` (a class name
// for QObject::inherits); any other window fails the test and is closed.
void WithNextOfKind(const char *expected, const std::function<void(QWidget *)> &act);

// Runs `act` on the next modal widget, which must be a T.
template<typename T>
void WithNext(const std::function<void(T *)> &act)
{
    WithNextOfKind(T::staticMetaObject.className(), [act](QWidget *w) { act(qobject_cast<T *>(w)); });
}

// Says that the command about to run opens no modal window beyond the ones armed answers wait
// for: from now until ExpectAllAnswered() (or the end of the test), a modal window that no
// answer takes fails the test, naming the window, and is closed. `came`, when given, is set
// when such a window came. The failure names the line that said so.
// (std::source_location is not in every standard library the tests are built with.)
void ExpectNoWindow(bool *came = nullptr, const char *file = __builtin_FILE(), int line = __builtin_LINE());

// Where a command is done: fails the test for every answer still waiting for its window, drops
// those answers (so they cannot answer the next command's windows) and ends ExpectNoWindow().
// The failure names the line that said the command is done.
void ExpectAllAnswered(const char *file = __builtin_FILE(), int line = __builtin_LINE());

// Fails the running test for every answer still waiting for its window and for every modal
// window still open, closes those windows and drops the answers. Runs at the end of every test.
void ExpectNothingPending();

// True when no modal widget is open (checks that nothing was left hanging).
bool NoModalOpen();

// What a window is, for failure messages: its class, caption and, for a message box, its text.
QString Describe(const QWidget *window);

} // namespace ModalAnswer
