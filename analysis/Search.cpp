#include "analysis/Search.h"
