#pragma once

#include "output/SendMail.h"

class QWidget;

// SendMail behind the small modal window "Odesílání poptávky": the window names the running
// step and keeps the program painted, and its "Zrušit" ends the attempt. The user cannot touch
// the design meanwhile. True once the server accepted the message; false when the user ended
// the attempt; SendMail's errors are raised as they came.
bool SendMailWithProgress(QWidget *parent, const QStringList &Sender, const QStringList &Recipient,
                          const QString &Subject, const QString &Body, const QStringList &Attachments,
                          const QString &Host, const QString &UserName, const QString &Password,
                          SmtpOptions Options);
