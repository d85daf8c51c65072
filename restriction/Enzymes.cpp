#include "restriction/Enzymes.h"
