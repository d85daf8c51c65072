#include "pcr/Screening.h"
