#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace ModalAnswer {

namespace {

int generation = 0;

// Polls for a new modal widget; gives up after a few seconds so that a missing dialog fails
// the test instead of hanging it. `previous` is the modal window that was up when the answer
// was armed: once it is gone a new window may have its address, so only a living one is skipped.
void PollForModal(const std::function<void(QWidget *)> &act, const QPointer<QWidget> &previous, int triesLeft,
                  int armedIn)
{
    if (armedIn != generation)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != previous && modal->isVisible()) {
        act(modal);
        return;
    }
    if (triesLeft <= 0)
        return;
    QTimer::singleShot(10, [act, previous, triesLeft, armedIn] {
        PollForModal(act, previous, triesLeft - 1, armedIn);
    });
}

} // namespace

void WithNextModal(const std::function<void(QWidget *)> &act)
{
    const QPointer<QWidget> previous = QApplication::activeModalWidget();
    const int armedIn = generation;
    QTimer::singleShot(0, [act, previous, armedIn] { PollForModal(act, previous, 500, armedIn); });
}

void AnswerNextBox(QMessageBox::StandardButton button, SeenBox *seen)
{
    InTurn({Box(button, seen)});
}

Answer Box(QMessageBox::StandardButton button, SeenBox *seen)
{
    return [button, seen](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        if (seen) {
            seen->seen = true;
            seen->caption = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
        }
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
    };
}

void AnswerNextFileDialog(const QString &name, SeenFileDialog *seen)
{
    InTurn({File(name, seen)});
}

Answer File(const QString &name, SeenFileDialog *seen)
{
    return [name, seen](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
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
            QTest::keyClicks(edit, QString(c));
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

void CancelPending()
{
    ++generation;
}

bool NoModalOpen()
{
    return QApplication::activeModalWidget() == nullptr;
}

} // namespace ModalAnswer
