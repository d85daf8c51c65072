#include "pcr/PrimerScan.h"
