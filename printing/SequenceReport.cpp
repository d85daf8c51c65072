#include "printing/SequenceReport.h"
