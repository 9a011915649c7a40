/*
 * Rounds halves upward: 0.125 gives 0.13, but -0.125 gives -0.12.
 */
#include "engine/time/Round2.h"

#include <cmath>

double round2(double x) {
    return std::floor(x * 100.0 + 0.5) / 100.0;
}
