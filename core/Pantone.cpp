#include "core/Pantone.h"
