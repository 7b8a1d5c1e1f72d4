/*
 * Draws a footprint on the world plane as a raised block made of flat polygons. OnDraw turns the
 * four corners with the object, shifts them by HeightOffset to get the upper and lower edges, and
 * adds a polygon for each side that shows, then one for the top. Colours are the block's own,
 * multiplied by the mean light tint and, on the sides, by a shade taken from the side's direction
 * in the camera frame.
 */
#include "platform/render/iso_block.h"

#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/render/draw_list.h"

namespace ah {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180;

// Camera frame -> world plane, for a view turned by `deg` counter-clockwise.
Vec2 Turn(Vec2 v, float deg) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

Color Scaled(Color c, Color tint, float shade) {
    float k = 1 + shade;
    return {c.r * tint.r * k, c.g * tint.g * k, c.b * tint.b * k, c.a};
}

}  // namespace

// The slant is fixed in the camera frame, so it is turned with the view to look the same on
// screen. With no rotation, height 1 moves a point by about (0.19, 0.52).
Vec2 IsoProjection::HeightOffset(const DrawView& view, float height) {
    Vec2 rise{std::cos(kRiseAngleDeg * kDegToRad), std::sin(kRiseAngleDeg * kDegToRad)};
    return Turn(rise * (kRise * height), view.rotationDeg);
}

Color IsoLight::Tint() {
    if (!Engine::Exists()) return Color::White();
    auto lights = Engine::Get().FindAllOfType<IsoLight>();
    int n = 0;
    Color sum{0, 0, 0, 1};
    for (IsoLight* l : lights) {
        // Disabled lights are left out of both sum and count: red 1 and 0.5 from two enabled
        // lights average to 0.75.
        if (!l->Enabled()) continue;
        sum.r += l->color.r;
        sum.g += l->color.g;
        sum.b += l->color.b;
        ++n;
    }
    if (n == 0) return Color::White();
    return {sum.r / n, sum.g / n, sum.b / n, 1};
}

// A normal along the light gives -0.18 and the opposite one -0.62; a front face (0, -1) gets
// -0.268 and a left face (-1, 0) gets -0.224.
float IsoBlock::SideShade(Vec2 n) {
    // Lit from the front left, so the two faces that show never share a shade.
    constexpr Vec2 kLight{-0.8f, -0.6f};
    return -0.18f - 0.22f * (1 - Vec2::Dot(n, kLight));
}

void IsoBlock::OnDraw(DrawList& list) {
    const SceneObject& obj = Object();
    Vec3 pos = obj.Position();
    Vec3 scale = obj.LossyScale();
    float zDeg = obj.EulerAngles().z;
    Vec2 half{size.x * scale.x / 2, size.y * scale.y / 2};
    // The negated test skips a NaN extent along with a zero one.
    if (!(std::fabs(half.x) > 0) || !(std::fabs(half.y) > 0)) return;
    Vec2 centre = pos.xy() + Turn({offset.x * scale.x, offset.y * scale.y}, zDeg);
    const Vec2 local[4] = {
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    Vec2 ground[4];
    for (int i = 0; i < 4; ++i) ground[i] = centre + Turn(local[i], zDeg);

    Vec2 up = IsoProjection::HeightOffset(list.view, top);
    Vec2 down = IsoProjection::HeightOffset(list.view, top - depth);
    Vec2 riseInView{std::cos(IsoProjection::kRiseAngleDeg * kDegToRad),
                    std::sin(IsoProjection::kRiseAngleDeg * kDegToRad)};
    // Farther up the screen is farther away: drawn first within the order.
    float viewY = Turn(centre - list.view.center, -list.view.rotationDeg).y;
    Color tint = IsoLight::Tint();
    // A negative extent on one axis mirrors the corner order, so the outward normal must flip; two
    // negative axes cancel out.
    bool clockwise = (half.x > 0) != (half.y > 0);

    if (depth > 0) {
        for (int i = 0; i < 4; ++i) {
            Vec2 a = ground[i], b = ground[(i + 1) % 4];
            Vec2 edge = b - a;
            float len = edge.Length();
            if (!(len > 0)) continue;
            Vec2 normal =
                clockwise ? Vec2{-edge.y / len, edge.x / len} : Vec2{edge.y / len, -edge.x / len};
            Vec2 inView = Turn(normal, -list.view.rotationDeg);
            // Only faces that look away from the slant (towards the screen's bottom) show.
            if (Vec2::Dot(inView, riseInView) >= 0) continue;
            DrawCommand side;
            side.kind = DrawKind::Polygon;
            side.points = {a + up, b + up, b + down, a + down};
            side.color = Scaled(color, tint, SideShade(inView));
            side.sortingOrder = sortingOrder;
            side.z = viewY;
            list.Add(std::move(side));
        }
    }
    DrawCommand face;
    face.kind = DrawKind::Polygon;
    face.points = {ground[0] + up, ground[1] + up, ground[2] + up, ground[3] + up};
    face.color = Scaled(color, tint, 0);
    // One order higher, so the top is drawn after the sides of every block sharing this
    // sortingOrder, whatever their viewY.
    face.sortingOrder = sortingOrder + 1;
    face.z = viewY;
    list.Add(std::move(face));
}

}  // namespace ah
