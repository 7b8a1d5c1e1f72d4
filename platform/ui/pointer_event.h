#pragma once
// What the event system tells widgets about the pointer, in reference pixels.
#include "platform/math/vec.h"

namespace ah {

struct PointerEventData {
    Vec2 position;       ///< where the pointer is now
    Vec2 pressPosition;  ///< where the current press began
    Vec2 delta;          ///< movement since the last frame of this press
};

}  // namespace ah
