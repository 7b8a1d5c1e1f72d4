#pragma once
// Our physics types in Box2D's terms, for the physics sources only.
#include <box2d/box2d.h>

#include "platform/physics/body2d.h"

namespace ah {

inline b2BodyType ToNative(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace ah
