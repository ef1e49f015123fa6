#ifndef PIROLDA_RECOGNIZER_ACTIVATION_INDEX_H
#define PIROLDA_RECOGNIZER_ACTIVATION_INDEX_H

#include "recognizer/networks.h"

#include <cmath>

// The staircase: index 1024 covers the sums from -24/2047 to +24/2047 (truncation runs
// toward zero), the ends take everything beyond them.
inline int ActivationIndex(float sum)
{
    const double q = std::trunc(sum * 2047.0 / 24.0);
    if (!(q >= -1024.0)) return 0;
    if (q > 1023.0) return ActivationTableSize - 1;
    return static_cast<int>(q) + 1024;
}

#endif
