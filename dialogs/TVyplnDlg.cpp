#include "dialogs/TVyplnDlg.h"
