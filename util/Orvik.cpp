#include "util/Orvik.h"
