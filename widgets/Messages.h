#pragma once

#include "util/KalvenorError.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>

class QWidget;

// The program's Czech message boxes. Each is a real modal QMessageBox, centred on its parent
// or the screen; no button but the one named reacts to Enter.
namespace Messages {

// Where a box stands: over its parent window, or in the middle of the screen.
enum class Placement
{
    OverParent,
    CentreOfScreen
};

// A question with Yes and No; true for Yes. `defaultButton` is the answer that Enter gives:
// a question whose Yes destroys work takes No, so that a reflex Enter loses nothing.
bool AskYesNo(QWidget *parent, const QString &caption, const QString &text,
              QMessageBox::Icon icon = QMessageBox::Question,
              QMessageBox::StandardButton defaultButton = QMessageBox::Yes,
              Placement placement = Placement::OverParent);

// A question with the given standard buttons; the button pressed (Escape or the close box
// give `escapeButton`). Buttons are named in Czech: "Uložit", "Ano", "Ne", ...
QMessageBox::StandardButton Ask(QWidget *parent, const QString &caption, const QString &text,
                                QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton);

// A message with one OK button.
void Show(QWidget *parent, const QString &caption, const QString &text,
          QMessageBox::Icon icon = QMessageBox::Information);

// The general error box: an error that ended a command.
void ShowError(const QString &text);

// Runs one command; an error that ends it is shown in the general error box and the program
// goes on. The application's event dispatch runs every event through here, and commands started
// by signals go through here too, because an error must not unwind through Qt's signal code.
template<typename Command>
void RunCommand(Command &&command)
{
    try {
        command();
    } catch (const KalvenorError &error) {
        ShowError(error.message());
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
}

// Calls `command` with `arguments`, or without them when it takes none. The choice is made in a
// template of its own so that the call that is not taken is never compiled: Clang checks a
// call that does not depend on a template parameter even in the branch not taken.
template<typename Command, typename... Arguments>
void CallCommand(const Command &command, const Arguments &...arguments)
{
    if constexpr (std::is_invocable_v<const Command &, const Arguments &...>)
        command(arguments...);
    else
        command();
}

// Connects `signal` of `sender` to `command`, run through RunCommand: every command that a
// signal starts goes through the one reporting path. `command` takes the signal's arguments
// or none; it runs in `context`'s thread, and not at all once `context` is gone.
template<typename Sender, typename Signal, typename Command>
QMetaObject::Connection ConnectCommand(Sender *sender, Signal signal, const QObject *context, Command command)
{
    return QObject::connect(sender, signal, context, [command](const auto &...arguments) {
        RunCommand([&] { CallCommand(command, arguments...); });
    });
}

// The same for a handler of `receiver` that takes no arguments.
template<typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection ConnectCommand(Sender *sender, Signal signal, Receiver *receiver,
                                       void (Receiver::*handler)())
{
    return ConnectCommand(sender, signal, receiver, [receiver, handler] { (receiver->*handler)(); });
}

} // namespace Messages
