#pragma once
// A debug overlay that outlines every live 2D collider over the picture, so an unfair death can
// be checked against the shape that actually hit.
#include "platform/math/color.h"
#include "platform/render/draw_list.h"

namespace ah {

struct ColliderOverlay {
    /// Solid colliders.
    static constexpr Color kSolid{0.1f, 1.0f, 0.2f, 1};
    /// Triggers (Box2D sensors).
    static constexpr Color kTrigger{1.0f, 0.2f, 0.9f, 1};
    /// Outline thickness in output pixels.
    static constexpr float kLinePixels = 4;

    /// Adds, above everything `list` already holds, one closed outline per fixture of the current
    /// Box2D world (boxes and polygons by their corners, circles as rings; a capsule shows its
    /// two circles and its box), projected through `list.view` onto a `width` x `height` output.
    /// Each is drawn at its object's current pose, where the next step tests it. Does nothing
    /// when no physics world is installed.
    static void AddOutlines(DrawList& list, int width, int height);
};

}  // namespace ah
