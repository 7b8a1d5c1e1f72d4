/*
 * Adds a debug outline for each fixture of a known shape on the enabled Box2D bodies. AddOutlines
 * walks the world's body and fixture lists, places a shape at its owner's current pose, projects
 * its points to output pixels and converts those to reference units for a screen-space polyline.
 * The geometry comes from the live fixtures and not from the collider fields, so a changed field
 * shows only once the fixtures are remade.
 */
#include "platform/physics/collider_overlay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/render/canvas_painter.h"

namespace ah {
namespace {

// Enough corners that a ring reads as round at phone sizes.
constexpr int kRingCorners = 32;
// Above every screen command the scenes and the platform overlays draw.
constexpr int kOverlayOrder = std::numeric_limits<int>::max();

}  // namespace

void ColliderOverlay::AddOutlines(DrawList& list, int width, int height) {
    PhysicsWorld2D* physics = PhysicsWorld2D::Current();
    if (!physics || width <= 0 || height <= 0) return;
    // Drawn in screen space so that no canvas covers it; reference units per output pixel:
    const float scale = CanvasPainter::ReferenceToPixel({1, 0}, width, height).x;
    // Rejects zero, negative and NaN, since the scale is a divisor below.
    if (!(scale > 0)) return;
    const DrawView view = list.view;
    // Projects to pixels first, then divides by pixels per unit: at scale 2, pixel 300 becomes 150
    // units.
    auto toReference = [&](b2Vec2 world) {
        Vec2 px = CanvasPainter::WorldToPixel(view, {world.x, world.y}, width, height);
        return Vec2{px.x / scale, px.y / scale};
    };
    auto outline = [&](const b2Fixture& f, DrawCommand& c) {
        c.kind = DrawKind::Polyline;
        c.space = DrawSpace::Screen;
        c.color = c.endColor = f.IsSensor() ? kTrigger : kSolid;
        // The division keeps the thickness constant in pixels: 4 pixels at scale 2 are 2 units.
        c.width = kLinePixels / scale;
        c.sortingOrder = kOverlayOrder;
    };

    for (b2Body* body = physics->NativeWorld().GetBodyList(); body; body = body->GetNext()) {
        // A disabled body takes no part in collisions, so its outline would show a shape that
        // cannot hit anything.
        if (!body->IsEnabled()) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            // Where the next step will test it: code may have moved the object since the last
            // one, and the picture shows it there.
            b2Transform xf = body->GetTransform();
            // The user data holds the owning collider. A fixture without one keeps the body's own
            // transform.
            if (const auto* c = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer)) {
                const SceneObject& obj = c->Object();
                const Vec3 p = obj.Position();
                // The scene angle is in degrees and Box2D wants radians: 90 becomes about 1.571.
                xf.Set({p.x, p.y}, obj.EulerAngles().z * std::numbers::pi_v<float> / 180);
            }
            DrawCommand c;
            outline(*f, c);
            const b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
                case b2Shape::e_polygon: {
                    const auto* poly = static_cast<const b2PolygonShape*>(shape);
                    // The index runs one past the last corner and wraps around, so a box with 4
                    // corners gives 5 points and the line closes.
                    for (int i = 0; i <= poly->m_count; ++i)
                        c.points.push_back(
                            toReference(b2Mul(xf, poly->m_vertices[i % poly->m_count])));
                    break;
                }
                case b2Shape::e_circle: {
                    const auto* circle = static_cast<const b2CircleShape*>(shape);
                    // The centre may be offset from the body's origin, so it must turn with the
                    // body; the ring around it looks the same at any angle.
                    const b2Vec2 centre = b2Mul(xf, circle->m_p);
                    // 32 steps of 11.25 degrees give 33 points, the last one back at the start to
                    // close the ring.
                    for (int i = 0; i <= kRingCorners; ++i) {
                        float a =
                            2 * std::numbers::pi_v<float> * static_cast<float>(i) / kRingCorners;
                        c.points.push_back(toReference(
                            centre + circle->m_radius * b2Vec2(std::cos(a), std::sin(a))));
                    }
                    break;
                }
                case b2Shape::e_edge: {
                    const auto* edge = static_cast<const b2EdgeShape*>(shape);
                    c.points = {toReference(b2Mul(xf, edge->m_vertex1)),
                                toReference(b2Mul(xf, edge->m_vertex2))};
                    break;
                }
                case b2Shape::e_chain: {
                    const auto* chain = static_cast<const b2ChainShape*>(shape);
                    // No wrap is needed: a looped Box2D chain already repeats its first vertex at
                    // the end, and an open one must stay open.
                    for (int i = 0; i < chain->m_count; ++i)
                        c.points.push_back(toReference(b2Mul(xf, chain->m_vertices[i])));
                    break;
                }
                default:
                    // This continues the fixture loop, not the switch, so an unhandled shape adds
                    // no empty command.
                    continue;
            }
            list.Add(std::move(c));
        }
    }
}

}  // namespace ah
