#include "restriction/ui/CutCounting.h"

#include "restriction/CutCounter.h"

CutCounting::Count CountOf(const CutCounting& counting) {
    if (counting.count) return counting.count;
    return &basepad::CountCutsInBlocks;
}
