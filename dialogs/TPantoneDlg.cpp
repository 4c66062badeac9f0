#include "dialogs/TPantoneDlg.h"
