#include "render/DesignComposer.h"
