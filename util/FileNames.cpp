#include "util/FileNames.h"
