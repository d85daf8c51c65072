#include "pcr/Pairing.h"
