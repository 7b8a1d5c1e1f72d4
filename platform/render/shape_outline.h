#pragma once
// Outlines of the drawn shapes that are not their box, as convex corner lists a collider can take,
// so that what kills is what a player sees.
#include <vector>

#include "platform/math/vec.h"

namespace ah {

struct ShapeOutline {
    /// A "rounded_box" corner's radius, as a share of its shorter half side.
    static constexpr float kRoundedBoxCorner = 0.4f;

    /// The eight corners, counter-clockwise, of a "rounded_box" of `size` centred on the origin
    /// with each rounded corner cut straight across, so the outline never leaves the drawing.
    static std::vector<Vec2> RoundedBox(Vec2 size);
};

}  // namespace ah
