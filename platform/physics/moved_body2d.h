#pragma once
// The body of an object that code moves by its transform but that must still notice static and
// kinematic objects (Box2D reports contacts only when one body is dynamic): dynamic, no gravity,
// no rotation, and no velocity of its own, so a solid contact never pushes it off its course.
#include "platform/physics/body2d.h"

namespace ah {

class MovedBody2D : public Body2D {
    AH_COMPONENT(MovedBody2D)
public:
    MovedBody2D() {
        type = BodyType::Dynamic;
        gravityScale = 0;
        fixedRotation = true;
    }
    /// Clears what the last step's contacts gave it.
    void OnFixedStep() override;
};

}  // namespace ah
