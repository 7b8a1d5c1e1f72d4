/*
 * Compares colours channel by channel: a difference of 0.001 passes the limit of about 0.00196,
 * one of 0.004 fails.
 */
#include "core/ColorMatch.h"

#include <cmath>

namespace ColorMatch {

bool Same(const ah::Color& a, const ah::Color& b) {
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance &&
           std::fabs(a.b - b.b) <= kTolerance && std::fabs(a.a - b.a) <= kTolerance;
}

}  // namespace ColorMatch
