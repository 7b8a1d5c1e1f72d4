/*
 * Cleans up the outline, then returns it whole or cuts ears off it until one triangle is left.
 * Both ways rely on the counter-clockwise order set up at the start, because the corner and inside
 * tests read a positive cross product as a left turn. A triangle that is too small is left out of
 * the result but still cut from the outline, so the clipping goes on.
 */
#include "platform/physics/polygon_split.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ah {
namespace {
constexpr size_t kMaxCorners = 8;  // b2_maxPolygonVertices

// Twice the signed area of triangle (o, a, b), positive when the turn is to the left: (0,0),
// (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Points on an edge count as inside, so no ear is cut through a corner that merely touches it.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Compares all pairs of corners, not just neighbours, since Box2D merges any corners that lie
// close together.
bool Acceptable(const std::vector<Vec2>& part, float minEdge, float minArea) {
    for (size_t i = 0; i < part.size(); ++i)
        for (size_t j = i + 1; j < part.size(); ++j)
            if (Vec2::Distance(part[i], part[j]) < minEdge) return false;
    return PolygonSplitter::DoubleArea(part) * 0.5f >= minArea;
}
}  // namespace

float PolygonSplitter::DoubleArea(const std::vector<Vec2>& points) {
    float a = 0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        Vec2 p = points[i], q = points[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// A straight corner fails as well, which sends the outline to ear clipping.
bool PolygonSplitter::IsConvex(const std::vector<Vec2>& ccw) {
    const size_t n = ccw.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        if (Cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) <= 0) return false;
    return true;
}

std::vector<std::vector<Vec2>> PolygonSplitter::ConvexParts(std::vector<Vec2> points, float minEdge,
                                                            float minArea) {
    std::vector<std::vector<Vec2>> parts;
    for (const Vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return parts;
    // Drop repeated corners (including a closing copy of the first).
    std::vector<Vec2> pts;
    for (const Vec2& p : points)
        if (pts.empty() || Vec2::Distance(pts.back(), p) >= minEdge) pts.push_back(p);
    while (pts.size() > 1 && Vec2::Distance(pts.front(), pts.back()) < minEdge) pts.pop_back();
    if (pts.size() < 3) return parts;
    const float area2 = DoubleArea(pts);
    if (std::abs(area2) * 0.5f < minArea) return parts;
    if (area2 < 0) std::reverse(pts.begin(), pts.end());

    if (pts.size() <= kMaxCorners && IsConvex(pts)) {
        if (Acceptable(pts, minEdge, minArea)) parts.push_back(pts);
        return parts;
    }

    // Ear clipping over the remaining corner indices.
    std::vector<size_t> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    // Each pass removes one corner or gives up, so the loop ends. An L shape with 6 corners takes
    // 3 passes and leaves the last triangle, 4 in all.
    while (idx.size() > 3) {
        const size_t n = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            Vec2 a = pts[idx[(i + n - 1) % n]], b = pts[idx[i]], c = pts[idx[(i + 1) % n]];
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                Vec2 p = pts[idx[j]];
                // An outline may touch itself at a corner; without this, the twin of an ear's own
                // corner would block the ear.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            std::vector<Vec2> tri{a, b, c};
            if (Acceptable(tri, minEdge, minArea)) parts.push_back(std::move(tri));
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) {
            // No ear: drop a flat corner if there is one, else the polygon crosses itself.
            bool dropped = false;
            for (size_t i = 0; i < n && !dropped; ++i) {
                Vec2 a = pts[idx[(i + n - 1) % n]], b = pts[idx[i]], c = pts[idx[(i + 1) % n]];
                if (std::abs(Cross(a, b, c)) <= 1e-9f) {
                    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                    dropped = true;
                }
            }
            // Triangles already cut are discarded too, so the caller never gets half a polygon.
            if (!dropped) return {};
        }
    }
    std::vector<Vec2> last{pts[idx[0]], pts[idx[1]], pts[idx[2]]};
    // Dropping flat corners can leave a flat or clockwise remainder.
    if (Cross(last[0], last[1], last[2]) > 0 && Acceptable(last, minEdge, minArea))
        parts.push_back(std::move(last));
    return parts;
}

}  // namespace ah
