#include "pcr/Thermodynamics.h"
