#include "widgets/Messages.h"

#include "widgets/Screens.h"

#include <QApplication>

namespace Messages {

namespace {

// A box placed as asked. It knows its size only once it is being shown, so a box for the
// middle of the screen is placed then, before it appears.
class PlacedBox : public QMessageBox
{
public:
    PlacedBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons, QWidget *parent,
              Placement placement)
        : QMessageBox(icon, caption, text, buttons, parent), m_placement(placement)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (m_placement == Placement::CentreOfScreen)
            CentreOnScreen(this);
    }

private:
    Placement m_placement;
};

} // namespace

bool AskYesNo(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon icon,
              QMessageBox::StandardButton defaultButton, Placement placement)
{
    PlacedBox box(icon, caption, text, QMessageBox::Yes | QMessageBox::No, parent, placement);
    box.setDefaultButton(defaultButton == QMessageBox::No ? QMessageBox::No : QMessageBox::Yes);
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
