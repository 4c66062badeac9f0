#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>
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
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;   // the one Enter presses
    QRect frame;   // where the box stood, frame included
};

// Waits for the next modal QMessageBox, records it in `seen` and presses `button`.
void AnswerNextBox(QMessageBox::StandardButton button, SeenBox *seen);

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
