#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QTimer>

namespace ModalAnswer {

namespace {

int generation = 0;

// Polls for a new modal widget; gives up after a few seconds so that a missing dialog fails
// the test instead of hanging it.
void PollForModal(const std::function<void(QWidget *)> &act, QWidget *previous, int triesLeft,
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
    QWidget *previous = QApplication::activeModalWidget();
    const int armedIn = generation;
    QTimer::singleShot(0, [act, previous, armedIn] { PollForModal(act, previous, 500, armedIn); });
}

void AnswerNextBox(QMessageBox::StandardButton button, SeenBox *seen)
{
    WithNextModal([button, seen](QWidget *w) {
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
            seen->defaultButton = box->standardButton(box->defaultButton());
            seen->frame = box->frameGeometry();
        }
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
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
