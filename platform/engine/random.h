#pragma once
// The process-wide seedable random source. An int range [a, b) never yields b; a float range
// [a, b] may yield either end.
#include <cstdint>

#include "platform/math/vec.h"

namespace ah {

class Random {
public:
    static void Seed(uint32_t seed);
    /// Integer in [a, b); a when b <= a.
    static int Range(int a, int b);
    /// Float in [a, b] (either order).
    static float Range(float a, float b);
    /// Float in [0, 1].
    static float Value();
    /// A point inside the unit circle.
    static Vec2 InsideUnitCircle();
};

}  // namespace ah
