#include "restriction/MapLayout.h"
