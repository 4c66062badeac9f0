#include "widgets/Messages.h"

#include "widgets/Screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

namespace Messages {

namespace {

// Besides its caption, a title bar holds the window's icon and its buttons.
constexpr int TitleBarRoom = 110;

// A box placed as asked. It knows its size only once it is being shown, so a box for the
// middle of the screen is placed then, before it appears. A box is at least as wide as its
// caption needs, so the title bar shows the whole caption.
class PlacedBox : public QMessageBox
{
public:
    PlacedBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons,
              QWidget *parent, Placement placement)
        : QMessageBox(icon, caption, text, buttons, parent),
          m_placement(placement)
    {}

protected:
    void showEvent(QShowEvent *event) override
    {
        widenForCaption();
        QMessageBox::showEvent(event);
        if (m_placement == Placement::CentreOfScreen)
            CentreOnScreen(this);
    }

private:
    QLabel *textLabel() const { return findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); }

    // The box takes the width its layout needs at least (on every resizing of its own), so the
    // text is given what the caption needs beyond that, measured as it stands on one line.
    void widenForCaption()
    {
        QLabel *label = textLabel();
        if (!label || !layout())
            return;
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const int needed = QFontMetrics(title).horizontalAdvance(windowTitle()) + TitleBarRoom;
        label->setWordWrap(false);
        layout()->activate();
        // Where the buttons are wider than icon and text, the text first grows up to them.
        for (int i = 0; i < 3; ++i) {
            const int missing = needed - layout()->totalMinimumSize().width();
            if (missing <= 0)
                break;
            label->setMinimumWidth(qMax(label->minimumWidth(), label->minimumSizeHint().width()) + missing);
            layout()->activate();
        }
    }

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

QMessageBox::StandardButton Ask(QWidget *parent, const QString &caption, const QString &text,
                                QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton)
{
    PlacedBox box(icon, caption, text, buttons, parent, Placement::OverParent);
    // The program's own words, whatever translation Qt has loaded.
    if (QAbstractButton *save = box.button(QMessageBox::Save))
        save->setText(QStringLiteral("Uložit"));
    if (QAbstractButton *yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("Ano"));
    if (QAbstractButton *no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("Ne"));
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    const int answer = box.exec();
    // Escape and the close box end the box with its escape button.
    return buttons.testFlag(QMessageBox::StandardButton(answer)) ? QMessageBox::StandardButton(answer)
                                                                 : escapeButton;
}

void Show(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon icon)
{
    PlacedBox box(icon, caption, text, QMessageBox::Ok, parent, Placement::OverParent);
    box.exec();
}

void ShowError(const QString &text)
{
    Show(QApplication::activeWindow(), QStringLiteral("Kalvenor Designer"), text, QMessageBox::Critical);
}

} // namespace Messages
