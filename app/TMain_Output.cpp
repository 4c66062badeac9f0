// Output: the report for preview, print and PDF, and the inquiry sent by e-mail.
#include "app/TMain.h"

#include "core/Config.h"

// ---------------------------------------------------------------------------------------------
// The report

void TMain::MakeReport(int)
{
}

void TMain::isk1Click()
{
    MakeReport(0);
}

// ---------------------------------------------------------------------------------------------
// The inquiry

void TMain::Odeslatpoptvku1Click()
{
}
