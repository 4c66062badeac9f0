#include "output/OutputFiles.h"
