#include "widgets/Messages.h"

#include <QApplication>

namespace Messages {

bool AskYesNo(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void Show(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowError(const QString &text)
{
    Show(QApplication::activeWindow(), QStringLiteral("Kalvenor Designer"), text,
         QMessageBox::Critical);
}

} // namespace Messages
