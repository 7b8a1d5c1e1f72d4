#pragma once
// Triangle meshes of the named sprite shapes, in local units centred on the origin, y up.
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace ah {

/// One mesh vertex. `shade` tints the sprite colour: negative darkens towards black, positive
/// lightens towards white (-1 and 1 reach them), 0 keeps it.
struct ShapeVertex {
    Vec2 pos;
    float shade = 0;
};

class ShapeGeometry {
public:
    /// Appends the triangles (three vertices each) of shape `name` filling a `size` box centred on
    /// the origin. Shapes with a direction ("triangle", "car", "arrow") point up (+y). An unknown
    /// name appends a box and returns false.
    static bool Build(const std::string& name, Vec2 size, std::vector<ShapeVertex>& out);
    /// True for the names Build draws as themselves.
    static bool IsKnown(const std::string& name);
    /// Appends a filled ellipse with radii `radius` around `center`.
    static void AddEllipse(Vec2 center, Vec2 radius, int segments, float shade,
                           std::vector<ShapeVertex>& out);
};

}  // namespace ah
