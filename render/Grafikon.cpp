#include "render/Grafikon.h"
