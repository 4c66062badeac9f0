/*
 * Shows six text fields for the customer held in the shared Setup.Customer. The constructor only
 * builds and wires the window; GetFields fills it and has to run before it is shown. The buttons
 * just accept or reject, so typed text reaches Setup only when SetFields is called, which belongs
 * after an accepted dialog. Nothing here checks the form of an entry.
 */
#include "dialogs/TCustomerDlg.h"

#include "core/Config.h"
#include "widgets/Artwork.h"
#include "widgets/DialogParts.h"
#include "widgets/Fonts.h"
#include "widgets/Screens.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Text at `place`. A capital with a caron ("PSČ") reaches above the font's ascent, so the label
// keeps a little room above its text.
constexpr int LabelHeadroom = 2;

// `place` is where the text starts, not the label's corner: for (10, 8) the label sits at (10, 6)
// and its top margin of 2 brings the text back to 8. The size is adjusted last so that it includes
// that margin.
QLabel *MakeLabel(const char *name, const QString &text, QPoint place, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setContentsMargins(0, LabelHeadroom, 0, 0);
    label->move(place - QPoint(0, LabelHeadroom));
    label->setBuddy(buddy);
    label->adjustSize();
    return label;
}

QLineEdit *MakeEdit(const char *name, const QRect &geometry, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

QGroupBox *MakeGroup(const char *name, const QString &caption, const QRect &geometry, QWidget *parent)
{
    QGroupBox *group = DialogParts::MakeGroupBox(parent, caption, geometry);
    group->setObjectName(QLatin1String(name));
    return group;
}

} // namespace

TCustomerDlg::TCustomerDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zákazník"));
    setFixedSize(268, 388);
    setFont(Fonts::TahomaPixels(11));

    EditName = MakeEdit("EditName", QRect(10, 24, 249, 21), this);
    // The edit is created before its label, because the label takes it as its buddy.
    MakeLabel("Label1", QStringLiteral("Vaše jméno nebo název firmy"), QPoint(10, 8), EditName, this);

    GroupBox1 = MakeGroup("GroupBox1", QStringLiteral(" Adresa "), QRect(10, 64, 249, 113), this);
    // Positions inside a group count from the group's corner: (9, 33) in a group at (10, 64) is
    // (19, 97) in the dialog.
    EditStreet = MakeEdit("EditStreet", QRect(9, 33, 225, 21), GroupBox1);
    MakeLabel("Label2", QStringLiteral("Ulice, číslo popisné"), QPoint(9, 18), EditStreet, GroupBox1);
    EditZIP = MakeEdit("EditZIP", QRect(9, 76, 57, 21), GroupBox1);
    MakeLabel("Label3", QStringLiteral("PSČ"), QPoint(9, 62), EditZIP, GroupBox1);
    // Shares a row with the ZIP field, which ends at 9 + 57 = 66, and ends at 72 + 162 = 234,
    // level with the street field above.
    EditCity = MakeEdit("EditCity", QRect(72, 76, 162, 21), GroupBox1);
    MakeLabel("Label4", QStringLiteral("Město"), QPoint(73, 63), EditCity, GroupBox1);

    GroupBox2 = MakeGroup("GroupBox2", QStringLiteral(" Telefon a E-mail "), QRect(10, 200, 249, 113), this);
    EditPhone = MakeEdit("EditPhone", QRect(9, 33, 225, 21), GroupBox2);
    MakeLabel("Label5", QStringLiteral("Telefon"), QPoint(9, 18), EditPhone, GroupBox2);
    EditEmail = MakeEdit("EditEmail", QRect(9, 76, 224, 21), GroupBox2);
    MakeLabel("Label6", QStringLiteral("E-mailová adresa"), QPoint(9, 62), EditEmail, GroupBox2);

    BitBtn2 = DialogParts::MakeButton(this, QStringLiteral("Uložit"), QRect(8, 328, 90, 50),
                                      Artwork::ButtonGlyph(Artwork::Glyph::Save));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = DialogParts::MakeButton(this, QStringLiteral("Zavřít"), QRect(170, 328, 90, 50),
                                      Artwork::ButtonGlyph(Artwork::Glyph::Close));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    // The chain runs through both groups without a stop between them, down the form and then to
    // the buttons.
    setTabOrder(EditName, EditStreet);
    setTabOrder(EditStreet, EditZIP);
    setTabOrder(EditZIP, EditCity);
    setTabOrder(EditCity, EditPhone);
    setTabOrder(EditPhone, EditEmail);
    setTabOrder(EditEmail, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    CentreOnScreen(this);
}

// Overwrites all six edits, so text typed but not yet stored is lost.
void TCustomerDlg::GetFields()
{
    const TCustomer &customer = Setup.Customer;
    EditName->setText(customer.Name);
    EditStreet->setText(customer.Street);
    EditZIP->setText(customer.Zip);
    EditCity->setText(customer.City);
    EditPhone->setText(customer.Phone);
    EditEmail->setText(customer.Email);
}

void TCustomerDlg::SetFields()
{
    // A reference, so the assignments reach Setup itself. An emptied field is stored as empty text
    // and clears the old value.
    TCustomer &customer = Setup.Customer;
    customer.Name = EditName->text();
    customer.Street = EditStreet->text();
    customer.Zip = EditZIP->text();
    customer.City = EditCity->text();
    customer.Phone = EditPhone->text();
    customer.Email = EditEmail->text();
}
