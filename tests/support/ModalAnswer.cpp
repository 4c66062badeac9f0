#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace ModalAnswer {

namespace {

// How long an answer waits for its window, and how long a window may stay open after its
// answer ran, in polls of PollInterval milliseconds.
constexpr int PollInterval = 10;
constexpr int WaitPolls = 500;
constexpr int LeftOpenPolls = 50;

struct Pending
{
    int id;
    QString expected;
    bool waiting = true; // false once it gave up polling for its window
};

QList<Pending> pending;
int nextId = 0;
// After a wrong window, no window can be trusted to get its answer: close all of them.
bool sweeping = false;

// The windows handed to an answer: no "no window expected" failure for those, also while a
// nested event loop of their answer runs.
QList<QPointer<QWidget>> answered;

// ExpectNoWindow(): on while `guarding`; the window up when it was armed is left alone.
bool guarding = false;
int guardGeneration = 0;
QPointer<QWidget> guardPrevious;
const char *guardFile = "";
int guardLine = 0;
QList<bool *> guardNotes;

bool IsPending(int id)
{
    return std::any_of(pending.cbegin(), pending.cend(), [id](const Pending &p) { return p.id == id; });
}

void Forget(int id)
{
    pending.removeIf([id](const Pending &p) { return p.id == id; });
}

std::string Text(const QString &text)
{
    return text.toStdString();
}

// Closes a modal window as Esc or the close button would, even a box without an Esc button.
void CloseWindow(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

void Sweep()
{
    if (!sweeping)
        return;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        ADD_FAILURE() << "A modal window came up after a wrong one and was closed: " << Text(Describe(modal));
        CloseWindow(modal);
    }
    QTimer::singleShot(PollInterval, Sweep);
}

void StartSweeping()
{
    if (sweeping)
        return;
    sweeping = true;
    QTimer::singleShot(PollInterval, Sweep);
}

// Fails and closes `window` when it is still open a while after its answer ran.
void CheckClosed(QPointer<QWidget> window, const QString &expected, int pollsLeft)
{
    if (!window || !window->isVisible() || window != QApplication::activeModalWidget())
        return;
    if (pollsLeft > 0) {
        QTimer::singleShot(PollInterval,
                           [window, expected, pollsLeft] { CheckClosed(window, expected, pollsLeft - 1); });
        return;
    }
    ADD_FAILURE() << "The answer for " << Text(expected)
                  << " left its window open; closed it: " << Text(Describe(window));
    CloseWindow(window);
    StartSweeping();
}

void RunAnswer(int id, const QString &expected, const char *kind, const std::function<void(QWidget *)> &act,
               QWidget *window)
{
    Forget(id);
    if (kind && !window->inherits(kind)) {
        ADD_FAILURE() << "Expected a modal " << kind << ", came instead: " << Text(Describe(window));
        CloseWindow(window);
        StartSweeping();
        return;
    }
    QPointer<QWidget> guard(window);
    answered.append(guard);
    act(window);
    CheckClosed(guard, expected, LeftOpenPolls);
}

// Polls for a new modal widget. An answer that never meets its window stays pending, and the
// end of the test reports it.
void PollForModal(int id, const QString &expected, const char *kind,
                  const std::function<void(QWidget *)> &act, const QPointer<QWidget> &previous, int pollsLeft)
{
    if (!IsPending(id))
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != previous && modal->isVisible()) {
        RunAnswer(id, expected, kind, act, modal);
        return;
    }
    if (pollsLeft <= 0) {
        for (Pending &p : pending)
            if (p.id == id)
                p.waiting = false;
        return;
    }
    QTimer::singleShot(PollInterval, [id, expected, kind, act, previous, pollsLeft] {
        PollForModal(id, expected, kind, act, previous, pollsLeft - 1);
    });
}

bool AnswerWaiting()
{
    return std::any_of(pending.cbegin(), pending.cend(), [](const Pending &p) { return p.waiting; });
}

bool Answered(const QWidget *window)
{
    return std::any_of(answered.cbegin(), answered.cend(),
                       [window](const QPointer<QWidget> &w) { return w == window; });
}

// While answers wait, the next window is theirs; only a window none of them takes is unexpected.
void Guard(int generation)
{
    if (!guarding || generation != guardGeneration)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal != guardPrevious && !Answered(modal) && !AnswerWaiting()) {
        ADD_FAILURE_AT(guardFile, guardLine)
            << "A modal window came where none was expected and was closed: " << Text(Describe(modal));
        for (bool *note : std::as_const(guardNotes))
            *note = true;
        CloseWindow(modal);
    }
    QTimer::singleShot(PollInterval, [generation] { Guard(generation); });
}

void StopGuarding()
{
    guarding = false;
    ++guardGeneration;
    guardNotes.clear();
    guardPrevious = nullptr;
    answered.clear();
}

void Arm(const char *kind, const std::function<void(QWidget *)> &act)
{
    const int id = nextId++;
    const QString expected = kind ? QString::fromLatin1(kind) : QStringLiteral("modal window");
    pending.append({id, expected});
    // Held as a QPointer: once the window that was up is gone, a new one may get its address,
    // and only a living previous window is skipped.
    const QPointer<QWidget> previous = QApplication::activeModalWidget();
    QTimer::singleShot(0, [id, expected, kind, act, previous] {
        PollForModal(id, expected, kind, act, previous, WaitPolls);
    });
}

} // namespace

void WithNextModal(const std::function<void(QWidget *)> &act)
{
    Arm(nullptr, act);
}

void WithNextOfKind(const char *expected, const std::function<void(QWidget *)> &act)
{
    Arm(expected, act);
}

void AnswerNextBox(QMessageBox::StandardButton button, SeenBox *seen)
{
    WithNext<QMessageBox>([answer = Box(button, seen)](QMessageBox *box) { answer(box); });
}

Answer Box(QMessageBox::StandardButton button, SeenBox *seen)
{
    return [button, seen](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            ADD_FAILURE() << "Expected a modal QMessageBox, came instead: " << Text(Describe(w));
            CloseWindow(w);
            return;
        }
        if (seen) {
            seen->seen = true;
            seen->caption = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            seen->defaultButton = box->standardButton(box->defaultButton());
            seen->frame = box->frameGeometry();
        }
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
    };
}

void AnswerNextFileDialog(const QString &name, SeenFileDialog *seen)
{
    WithNext<QFileDialog>([answer = File(name, seen)](QFileDialog *dialog) { answer(dialog); });
}

Answer File(const QString &name, SeenFileDialog *seen)
{
    return [name, seen](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            ADD_FAILURE() << "Expected a modal QFileDialog, came instead: " << Text(Describe(w));
            CloseWindow(w);
            return;
        }
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (seen) {
            seen->seen = true;
            seen->title = dialog->windowTitle();
            seen->directory = dialog->directory().absolutePath();
            seen->fileName = edit ? edit->text() : QStringLiteral("<no name box>");
            seen->nameFilters = dialog->nameFilters();
            seen->defaultSuffix = dialog->defaultSuffix();
            seen->acceptMode = dialog->acceptMode();
            seen->native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        }
        if (name.isEmpty() || !edit) {
            dialog->reject();
            return;
        }
        // As for a user, the name box has the focus: the dialog's list follows what is typed
        // only then.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        edit->setFocus();
        edit->clear();
        // Key by key; the completion list that typing opens would take the focus from the name
        // box, and the dialog's list follows what is typed only while the box has it.
        for (const QChar c : name) {
            // QTest finds a key only for ASCII; a letter beyond it (the user's name in
            // C:\Users\Jiří Dvořák) comes as its text, as from a Czech keyboard.
            if (c.unicode() < 0x80)
                QTest::keyClicks(edit, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            if (QCompleter *completer = edit->completer())
                completer->popup()->hide();
            QApplication::setActiveWindow(dialog);
            edit->setFocus();
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *accept = buttons ? buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                                            ? QDialogButtonBox::Save
                                                            : QDialogButtonBox::Open)
                                      : nullptr;
        if (accept && accept->isEnabled())
            accept->click();
        else
            dialog->reject();
        if (seen)
            seen->selected = dialog->selectedFiles();
        // A name the dialog does not take (a folder it opens instead) leaves it open: give up.
        if (dialog->isVisible())
            dialog->reject();
    };
}

void InTurn(const QList<Answer> &answers)
{
    if (answers.isEmpty())
        return;
    WithNextModal([answers](QWidget *w) {
        // The next answer waits for a window other than this one.
        InTurn(answers.mid(1));
        answers.constFirst()(w);
    });
}

void ExpectNoWindow(bool *came, const char *file, int line)
{
    if (came)
        guardNotes.append(came);
    if (guarding)
        return;
    guarding = true;
    guardFile = file;
    guardLine = line;
    guardPrevious = QApplication::activeModalWidget();
    QTimer::singleShot(0, [generation = guardGeneration] { Guard(generation); });
}

void ExpectAllAnswered(const char *file, int line)
{
    for (const Pending &p : std::as_const(pending))
        ADD_FAILURE_AT(file, line) << "An answer for a " << Text(p.expected)
                                   << " was armed, and no such window came.";
    pending.clear();
    StopGuarding();
}

void ExpectNothingPending()
{
    ExpectAllAnswered();
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (!modal->isVisible())
            break;
        ADD_FAILURE() << "A modal window was left open at the end of the test: " << Text(Describe(modal));
        CloseWindow(modal);
        QApplication::processEvents();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    sweeping = false;
}

bool NoModalOpen()
{
    return QApplication::activeModalWidget() == nullptr;
}

QString Describe(const QWidget *window)
{
    QString text = QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" \"")
                   + window->windowTitle() + QLatin1Char('"');
    if (auto *box = qobject_cast<const QMessageBox *>(window))
        text += QStringLiteral(" saying \"") + box->text() + QLatin1Char('"');
    return text;
}

} // namespace ModalAnswer
