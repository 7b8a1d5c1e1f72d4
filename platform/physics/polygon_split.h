#pragma once
// Cuts a simple polygon into convex parts that Box2D accepts (3 to 8 corners each).
#include <vector>

#include "platform/math/vec.h"

namespace ah {

class PolygonSplitter {
public:
    /// Convex parts of `points` (a simple polygon, either winding), each counter-clockwise.
    /// A convex polygon of up to 8 corners comes back whole, anything else as triangles. Parts
    /// with an edge shorter than `minEdge` or an area below `minArea` are dropped; a degenerate
    /// polygon gives none.
    static std::vector<std::vector<Vec2>> ConvexParts(std::vector<Vec2> points, float minEdge,
                                                      float minArea);
    /// Twice the signed area; positive for counter-clockwise.
    static float DoubleArea(const std::vector<Vec2>& points);
    static bool IsConvex(const std::vector<Vec2>& ccw);
};

}  // namespace ah
