#pragma once
// Process-wide 2D physics settings: gravity and which collision layers meet.
#include <cstdint>

#include "platform/math/vec.h"

namespace ah {

class Physics2D {
public:
    static constexpr int kLayerCount = 32;

    /// Whether objects on `layerA` and `layerB` (0..31) collide; all layers collide by default.
    /// Takes effect at the next physics step, for contacts already touching too.
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static bool GetLayerCollision(int layerA, int layerB);
    /// World gravity in m/s²; (0, -9.81) by default. Wakes sleeping bodies at the next step.
    static Vec2 Gravity();
    static void SetGravity(Vec2 gravity);
    /// Back to the defaults (tests, a fresh process).
    static void ResetSettings();

    /// Grows on every settings change; the world re-reads the settings when it moves.
    static uint64_t Revision();
};

}  // namespace ah
