#pragma once

class QWidget;

// Dialogs open centred on the screen, whichever window opened them.
void CentreOnScreen(QWidget *window);
