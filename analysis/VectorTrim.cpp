#include "analysis/VectorTrim.h"
