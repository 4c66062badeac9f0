#include "util/TextLines.h"
