#include "analysis/Translation.h"
