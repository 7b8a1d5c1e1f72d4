/*
 * Zeroes a dynamic body's linear and angular velocity on each fixed-step call, and leaves other
 * body types alone.
 */
#include "platform/physics/moved_body2d.h"

namespace ah {

void MovedBody2D::OnFixedStep() {
    if (Type() != BodyType::Dynamic) return;
    SetVelocity({0, 0});
    SetAngularVelocity(0);
}

}  // namespace ah
