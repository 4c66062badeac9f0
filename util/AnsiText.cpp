#include "util/AnsiText.h"
