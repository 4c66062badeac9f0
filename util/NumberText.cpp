#include "util/NumberText.h"
