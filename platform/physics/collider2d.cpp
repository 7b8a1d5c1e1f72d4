/*
 * Turns collider settings into Box2D fixtures. Colliders register with the physics world on
 * creation and unregister on removal or destruction, while setting changes only raise a dirty
 * flag. Each CreateFixtures override scales its fields, fits them to what Box2D accepts and passes
 * shapes to AddFixture, which records the fixtures made. Settings that fail a check are logged and
 * leave the collider without a shape.
 */
#include "platform/physics/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/polygon_split.h"

namespace ah {
namespace {
// Half of Box2D's linear slop: smaller shapes trip its area asserts.
constexpr float kMinExtent = 0.5f * b2_linearSlop;

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// Keeps the sign of the scale, so a mirrored object also mirrors its collider's offset.
b2Vec2 Scaled(Vec2 v, Vec2 scale) {
    return {v.x * scale.x, v.y * scale.y};
}

void ReportBadShape(const Collider2D& c, const char* why) {
    Log::Error(std::string(c.TypeName()) + " on \"" + c.Object().Name() +
               "\" gets no shape: " + why);
}
}  // namespace

// The private state is left at its defaults, so a copy starts unregistered, dirty and without
// fixtures.
Collider2D::Collider2D(const Collider2D& o)
    : SceneComponent(o),
      isTrigger(o.isTrigger),
      offset(o.offset),
      friction(o.friction),
      bounciness(o.bounciness) {}

Collider2D::~Collider2D() {
    // Normally OnRemoved has unregistered us; never leave the world a dangling pointer.
    if (m_world) m_world->Unregister(*this);
}

void Collider2D::SetTrigger(bool trigger) {
    // An unchanged value returns early, because remaking the fixtures would end their current
    // contacts for nothing.
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    m_dirty = true;
}

void Collider2D::Rebuild() {
    m_dirty = true;
}

void Collider2D::OnCreated() {
    m_world = &PhysicsWorld2D::Get();
    m_world->Register(*this);
}

void Collider2D::OnRemoved() {
    if (m_world) m_world->Unregister(*this);
}

void Collider2D::AddFixture(b2Body& body, const b2FixtureDef& base, const b2Shape& shape) {
    // The base definition is copied because one collider may add several shapes from it.
    // CreateFixture clones the shape, so callers can pass a local one and reuse it.
    b2FixtureDef def = base;
    def.shape = &shape;
    m_fixtures.push_back(body.CreateFixture(&def));
}

void BoxCollider2D::CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) {
    if (!Finite(size) || !Finite(offset))
        return ReportBadShape(*this, "size and offset must be finite");
    // SetAsBox takes half extents: size 2 at scale -3 gives 6, then 3. The floor turns a zero size
    // into a tiny valid box.
    const float hx = std::max(kMinExtent, std::abs(size.x * scale.x) * 0.5f);
    const float hy = std::max(kMinExtent, std::abs(size.y * scale.y) * 0.5f);
    b2PolygonShape box;
    box.SetAsBox(hx, hy, Scaled(offset, scale), 0);
    AddFixture(body, base, box);
}

void CircleCollider2D::CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) {
    if (!std::isfinite(radius) || !Finite(offset))
        return ReportBadShape(*this, "radius and offset must be finite");
    b2CircleShape circle;
    circle.m_p = Scaled(offset, scale);
    // A circle cannot become an ellipse, so one axis decides: radius 0.5 at scale (2, -3) gives
    // 1.5.
    circle.m_radius =
        std::max(kMinExtent, std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y)));
    AddFixture(body, base, circle);
}

void CapsuleCollider2D::CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) {
    if (!Finite(size) || !Finite(offset))
        return ReportBadShape(*this, "size and offset must be finite");
    const float w = std::abs(size.x * scale.x), h = std::abs(size.y * scale.y);
    const float across = vertical ? w : h, along = vertical ? h : w;
    const float r = std::max(kMinExtent, across * 0.5f);
    // An upright capsule of size (1, 2) has across 1 and along 2, so r and half are both 0.5 and
    // the full height is 2 * (0.5 + 0.5) = 2.
    const float half = (along - across) * 0.5f;  // centre to each round end's centre
    const b2Vec2 c = Scaled(offset, scale);
    b2CircleShape end;
    end.m_radius = r;
    // A middle box this short would fall below the extent floor. A capsule wider than it is long
    // has a negative half and lands here too.
    if (half <= kMinExtent) {
        end.m_p = c;
        AddFixture(body, base, end);
        return;
    }
    const b2Vec2 axis = vertical ? b2Vec2(0, half) : b2Vec2(half, 0);
    b2PolygonShape mid;
    // The box spans only the stretch between the two circle centres, and its half width r makes
    // its sides flush with the round ends.
    mid.SetAsBox(vertical ? r : half, vertical ? half : r, c, 0);
    AddFixture(body, base, mid);
    end.m_p = c + axis;
    AddFixture(body, base, end);
    end.m_p = c - axis;
    AddFixture(body, base, end);
}

void PolygonCollider2D::CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) {
    if (points.size() < 3) return ReportBadShape(*this, "a polygon needs at least 3 points");
    std::vector<Vec2> world;
    world.reserve(points.size());
    // The offset is added before scaling, so it scales with the corners: point 1, offset 2 and
    // scale 3 give 9.
    for (const Vec2& p : points)
        world.push_back({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
    // Edges above Box2D's weld distance and areas above its epsilon keep its asserts quiet.
    auto parts = PolygonSplitter::ConvexParts(std::move(world), b2_linearSlop, 1e-6f);
    if (parts.empty()) return ReportBadShape(*this, "the polygon has no area or crosses itself");
    // Room for one part at a time, so ConvexParts must not return a part with more than
    // b2_maxPolygonVertices corners.
    b2Vec2 corners[b2_maxPolygonVertices];
    for (const auto& part : parts) {
        for (size_t i = 0; i < part.size(); ++i) corners[i] = {part[i].x, part[i].y};
        b2PolygonShape shape;
        shape.Set(corners, static_cast<int32>(part.size()));
        AddFixture(body, base, shape);
    }
}

}  // namespace ah
