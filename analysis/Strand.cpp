#include "analysis/Strand.h"
