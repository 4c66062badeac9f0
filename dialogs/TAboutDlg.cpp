#include "dialogs/TAboutDlg.h"
