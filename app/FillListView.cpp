#include "app/FillListView.h"
