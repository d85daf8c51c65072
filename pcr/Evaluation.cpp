#include "pcr/Evaluation.h"
