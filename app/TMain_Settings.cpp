// The settings and customer dialogs, and the check that the customer is filled in.
#include "app/TMain.h"

#include "core/Config.h"

void TMain::Nastaven1Click()
{
}

// ---------------------------------------------------------------------------------------------
// The customer

void TMain::EditCustomer()
{
}

void TMain::CheckUser(bool)
{
}

void TMain::Uivatel1Click()
{
    CheckUser(true);
}
