// The settings and customer dialogs, and the check that the customer is filled in.
#include "app/TMain.h"

#include "core/Config.h"
#include "dialogs/TConfigDlg.h"
#include "dialogs/TCustomerDlg.h"
#include "widgets/Messages.h"

#include <algorithm>

namespace {

// Blanks and control characters do not make a name.
bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

// A name counts as filled in when it holds more than blanks and no "?" of the placeholder.
bool IsFilledIn(const QString &name)
{
    return !name.contains(QLatin1Char('?')) && !std::all_of(name.cbegin(), name.cend(), IsBlank);
}

} // namespace

void TMain::Nastaven1Click()
{
    TConfigDlg dialog(this);
    dialog.GetFields();
    if (dialog.exec() == QDialog::Accepted)
        dialog.SetFields();
}

// ---------------------------------------------------------------------------------------------
// The customer

void TMain::EditCustomer()
{
    TCustomerDlg dialog(this);
    dialog.GetFields();
    if (dialog.exec() == QDialog::Accepted)
        dialog.SetFields();
}

void TMain::CheckUser(bool Force)
{
    if (!Force) {
        if (IsFilledIn(Setup.Customer.Name))
            return;
        Messages::Show(this, QStringLiteral("Kalvenor Designer (kontrola uživatele)"),
                       QStringLiteral("Nejdříve prosím nastavte údaje o uživateli programu,\n"
                                      "které budou použity pro výstupní sestavy a komunikaci."),
                       QMessageBox::Critical);
    }
    EditCustomer();
}

void TMain::Uivatel1Click()
{
    CheckUser(true);
}
