// The file commands: New, Open, Save and Save As, and the design file behind them.
#include "app/TMain.h"

#include "app/FillListView.h"
#include "core/Config.h"

QString TMain::KvrLoad(const QString &)
{
    // Design files come with the file commands.
    return {};
}

bool TMain::KvrSave(const QString &)
{
    return false;
}

QString TMain::GetSaveName()
{
    return {};
}

void TMain::Nov1Click() {}

void TMain::Otevt1Click() {}

void TMain::Uloit1Click() {}

void TMain::Uloitjako1Click() {}
