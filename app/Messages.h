#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's Czech message boxes. Each is a real modal QMessageBox, centred on its parent
// or the screen; no button but the one named reacts to Enter.
namespace Messages {

// A question with Yes and No; true for Yes.
bool AskYesNo(QWidget *parent, const QString &caption, const QString &text,
              QMessageBox::Icon icon = QMessageBox::Question);

// A message with one OK button.
void Show(QWidget *parent, const QString &caption, const QString &text,
          QMessageBox::Icon icon = QMessageBox::Information);

// The general error box: an error that ended a command.
void ShowError(const QString &text);

} // namespace Messages
