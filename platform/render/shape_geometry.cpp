/*
 * Turns a shape name and a size into a flat list of triangles centred on the origin, each vertex
 * carrying a shade. Build compares the name with a chain of cases and calls helpers that break
 * rectangles, quads, fans and rings down to AddTriangle, which appends three vertices to the
 * caller's vector. Overlapping parts of different shade are appended back to front, so the order
 * of calls inside a helper matters. Nothing here clears the vector or keeps state between calls.
 */
#include "platform/render/shape_geometry.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/render/shape_outline.h"

namespace ah {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kCircleSegments = 48;
constexpr int kCornerSegments = 8;

// Must list the same names as the cases in Build, since IsKnown looks only here: a name missing
// from this list would be drawn but reported unknown.
constexpr std::array<std::string_view, 15> kKnownShapes = {
    "box",   "rounded_box", "circle", "ring", "triangle", "star",  "diamond", "capsule",
    "heart", "coin",        "car",    "gift", "cloud",    "blast", "arrow"};

void AddTriangle(std::vector<ShapeVertex>& out, Vec2 a, Vec2 b, Vec2 c, float shade) {
    out.push_back({a, shade});
    out.push_back({b, shade});
    out.push_back({c, shade});
}

void AddRect(std::vector<ShapeVertex>& out, float x0, float y0, float x1, float y1, float shade) {
    AddTriangle(out, {x0, y0}, {x1, y0}, {x1, y1}, shade);
    AddTriangle(out, {x0, y0}, {x1, y1}, {x0, y1}, shade);
}

// Corners must follow the outline in order, because the split runs from a to c; swapping two
// neighbours would give overlapping triangles.
void AddQuad(std::vector<ShapeVertex>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d, float shade) {
    AddTriangle(out, a, b, c, shade);
    AddTriangle(out, a, c, d, shade);
}

// A fan from `center`; right for convex outlines and for those every ray from the centre crosses
// once.
void AddFan(std::vector<ShapeVertex>& out, Vec2 center, const std::vector<Vec2>& outline,
            float shade) {
    for (size_t i = 0; i < outline.size(); ++i)
        AddTriangle(out, center, outline[i], outline[(i + 1) % outline.size()], shade);
}

// The angle is the ellipse parameter, not the direction of the point: radii (2, 1) at 45 degrees
// give (1.41, 0.71), which lies about 27 degrees up.
Vec2 OnEllipse(Vec2 center, Vec2 radius, float angle) {
    return {center.x + radius.x * std::cos(angle), center.y + radius.y * std::sin(angle)};
}

void AddRingShape(std::vector<ShapeVertex>& out, Vec2 center, Vec2 outer, Vec2 inner, float shade) {
    for (int i = 0; i < kCircleSegments; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / kCircleSegments;
        float a1 = 2 * kPi * static_cast<float>(i + 1) / kCircleSegments;
        AddQuad(out, OnEllipse(center, inner, a0), OnEllipse(center, outer, a0),
                OnEllipse(center, outer, a1), OnEllipse(center, inner, a1), shade);
    }
}

void AddRoundedRect(std::vector<ShapeVertex>& out, Vec2 center, Vec2 half, float radius,
                    float shade) {
    // A larger radius would push the corner centres past the middle and fold the outline over
    // itself.
    radius = std::fmin(radius, std::fmin(half.x, half.y));
    const Vec2 corners[4] = {{half.x - radius, half.y - radius},
                             {-(half.x - radius), half.y - radius},
                             {-(half.x - radius), -(half.y - radius)},
                             {half.x - radius, -(half.y - radius)}};
    std::vector<Vec2> outline;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= kCornerSegments; ++i) {
            // Corner c covers the quarter turn that starts at c * 90 degrees, beginning top right.
            // Both ends are included, so the straight edges arise between the last point of one
            // corner and the first of the next.
            float a = (static_cast<float>(c) + static_cast<float>(i) / kCornerSegments) * kPi / 2;
            outline.push_back(center + corners[c] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    AddFan(out, center, outline, shade);
}

void AddStar(std::vector<ShapeVertex>& out, Vec2 half, int points, float innerRatio, float shade) {
    std::vector<Vec2> outline;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top and steps by half a point: with 5 points that is 36 degrees, even
        // steps at full radius and odd ones at innerRatio.
        float a = kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
        float r = i % 2 == 0 ? 1.f : innerRatio;
        outline.push_back({half.x * r * std::cos(a), half.y * r * std::sin(a)});
    }
    AddFan(out, {0, 0}, outline, shade);
}

void AddHeart(std::vector<ShapeVertex>& out, Vec2 half, float shade) {
    // The classic parametric heart, fitted to the box; its extent is x in [-16, 16], y in [-17,
    // ~11.9].
    constexpr float kTop = 11.9f, kBottom = -17.f;
    std::vector<Vec2> outline;
    for (int i = 0; i < kCircleSegments * 2; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / (kCircleSegments * 2);
        float s = std::sin(t);
        float x = 16 * s * s * s;
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // Maps x from [-16, 16] and y from [-17, 11.9] onto the box: y = -17 lands on -half.y, and
        // the cleft at y = 5 on about 0.52 * half.y.
        outline.push_back({x / 16 * half.x, ((y - kBottom) / (kTop - kBottom) * 2 - 1) * half.y});
    }
    // The curve is star-shaped about the middle of its cleft, not about the box centre.
    float cy = ((0 - kBottom) / (kTop - kBottom) * 2 - 1) * half.y;
    AddFan(out, {0, cy}, outline, shade);
}

void AddCar(std::vector<ShapeVertex>& out, Vec2 s, float shade) {
    constexpr float kWheel = -0.85f, kGlass = -0.55f;
    for (float side : {-1.f, 1.f}) {
        float x0 = side * 0.36f * s.x, x1 = side * 0.5f * s.x;
        AddRect(out, std::fmin(x0, x1), 0.16f * s.y, std::fmax(x0, x1), 0.36f * s.y, kWheel);
        AddRect(out, std::fmin(x0, x1), -0.36f * s.y, std::fmax(x0, x1), -0.16f * s.y, kWheel);
    }
    // Added after the wheels to cover their inner part: they run from 0.36 to 0.5 of the width and
    // the body ends at 0.4, so 0.1 shows on each side.
    AddRoundedRect(out, {0, 0}, {0.4f * s.x, 0.5f * s.y}, 0.12f * std::fmin(s.x, s.y), shade);
    AddQuad(out, {-0.34f * s.x, 0.06f * s.y}, {0.34f * s.x, 0.06f * s.y},
            {0.28f * s.x, 0.24f * s.y}, {-0.28f * s.x, 0.24f * s.y}, kGlass);
    AddQuad(out, {-0.3f * s.x, -0.34f * s.y}, {0.3f * s.x, -0.34f * s.y},
            {0.33f * s.x, -0.2f * s.y}, {-0.33f * s.x, -0.2f * s.y}, kGlass);
}

void AddGift(std::vector<ShapeVertex>& out, Vec2 s, float shade) {
    constexpr float kRibbon = 0.65f;
    AddRect(out, -0.44f * s.x, -0.5f * s.y, 0.44f * s.x, 0.12f * s.y, shade);  // body
    AddRect(out, -0.5f * s.x, 0.12f * s.y, 0.5f * s.x, 0.3f * s.y, shade);     // lid
    // The ribbon lies over body and lid, so it must follow them; the upright band crosses both,
    // the level one only the body.
    AddRect(out, -0.08f * s.x, -0.5f * s.y, 0.08f * s.x, 0.3f * s.y, kRibbon);
    AddRect(out, -0.44f * s.x, -0.16f * s.y, 0.44f * s.x, -0.04f * s.y, kRibbon);
    for (float side : {-1.f, 1.f}) {
        AddTriangle(out, {0, 0.3f * s.y}, {side * 0.34f * s.x, 0.5f * s.y},
                    {side * 0.28f * s.x, 0.3f * s.y}, kRibbon);
    }
}

void AddCloud(std::vector<ShapeVertex>& out, Vec2 s, float shade) {
    // The slab and the two side puffs all end at -0.36 of the height, which gives a flat base; the
    // middle puff stops at -0.32.
    AddRect(out, -0.28f * s.x, -0.36f * s.y, 0.28f * s.x, -0.1f * s.y, shade);
    ShapeGeometry::AddEllipse({-0.28f * s.x, -0.14f * s.y}, {0.22f * s.x, 0.22f * s.y},
                              kCircleSegments, shade, out);
    ShapeGeometry::AddEllipse({0.28f * s.x, -0.12f * s.y}, {0.22f * s.x, 0.24f * s.y},
                              kCircleSegments, shade, out);
    ShapeGeometry::AddEllipse({0, 0.08f * s.y}, {0.32f * s.x, 0.4f * s.y}, kCircleSegments, shade,
                              out);
}

void AddArrow(std::vector<ShapeVertex>& out, Vec2 s, float shade) {
    AddRect(out, -0.14f * s.x, -0.5f * s.y, 0.14f * s.x, 0.02f * s.y, shade);
    AddTriangle(out, {-0.5f * s.x, 0.02f * s.y}, {0.5f * s.x, 0.02f * s.y}, {0, 0.5f * s.y}, shade);
}

}  // namespace

void ShapeGeometry::AddEllipse(Vec2 center, Vec2 radius, int segments, float shade,
                               std::vector<ShapeVertex>& out) {
    // The last segment ends at a full turn, which closes the outline; a segment count of zero or
    // less adds nothing.
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        AddTriangle(out, center, OnEllipse(center, radius, a0), OnEllipse(center, radius, a1),
                    shade);
    }
}

bool ShapeGeometry::IsKnown(const std::string& name) {
    for (auto known : kKnownShapes)
        if (known == name) return true;
    return false;
}

bool ShapeGeometry::Build(const std::string& name, Vec2 size, std::vector<ShapeVertex>& out) {
    const Vec2 half = size * 0.5f;
    const float minHalf = std::fmin(std::fabs(half.x), std::fabs(half.y));
    if (name == "box") {
        AddRect(out, -half.x, -half.y, half.x, half.y, 0);
    } else if (name == "rounded_box") {
        AddRoundedRect(out, {0, 0}, half, ShapeOutline::kRoundedBoxCorner * minHalf, 0);
    } else if (name == "circle") {
        AddEllipse({0, 0}, half, kCircleSegments, 0, out);
    } else if (name == "ring") {
        AddRingShape(out, {0, 0}, half, half * 0.75f, 0);
    } else if (name == "triangle") {
        AddTriangle(out, {-half.x, -half.y}, {half.x, -half.y}, {0, half.y}, 0);
    } else if (name == "star") {
        AddStar(out, half, 5, 0.4f, 0);
    } else if (name == "diamond") {
        AddQuad(out, {0, -half.y}, {half.x, 0}, {0, half.y}, {-half.x, 0}, 0);
    } else if (name == "capsule") {
        // A radius of the whole shorter half rounds the short ends into semicircles: size (4, 2)
        // gives radius 1 and corner centres at x = 1 and -1, y = 0.
        AddRoundedRect(out, {0, 0}, half, minHalf, 0);
    } else if (name == "heart") {
        AddHeart(out, half, 0);
    } else if (name == "coin") {
        AddEllipse({0, 0}, half, kCircleSegments, 0, out);
        // The band from 0.62 to 0.78 of the radius lies over the disc, so it has to come second.
        AddRingShape(out, {0, 0}, half * 0.78f, half * 0.62f, -0.3f);
    } else if (name == "car") {
        AddCar(out, size, 0);
    } else if (name == "gift") {
        AddGift(out, size, 0);
    } else if (name == "cloud") {
        AddCloud(out, size, 0);
    } else if (name == "blast") {
        AddStar(out, half, 12, 0.45f, 0);
    } else if (name == "arrow") {
        AddArrow(out, size, 0);
    } else {
        // An unknown name still gets a full box, so there is something to draw; the false result
        // only reports the miss.
        AddRect(out, -half.x, -half.y, half.x, half.y, 0);
        return false;
    }
    return true;
}

}  // namespace ah
