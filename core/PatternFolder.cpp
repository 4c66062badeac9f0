#include "core/PatternFolder.h"
