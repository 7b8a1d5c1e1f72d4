#pragma once
// 2D collision shapes. Each collider becomes one or more Box2D fixtures on its object's body (a
// static body when the object has no Body2D), sized by the object's world scale and rebuilt when
// that scale changes. A trigger is a Box2D sensor: it reports overlaps and pushes nothing.
// Colliders belong to their own object's body: a child's collider does not join a parent's Body2D.
// A disabled collider has no fixtures; enabling it again makes them at the next step.
#include <vector>

#include "platform/engine/scene_component.h"
#include "platform/math/vec.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;
class b2Shape;

namespace ah {

class PhysicsWorld2D;

class Collider2D : public SceneComponent {
public:
    Collider2D() = default;
    /// Copies settings only; the copy gets its own fixtures.
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    // Read when the fixtures are made (the next step); call Rebuild() after changing them later.
    bool isTrigger = false;
    /// Shape centre relative to the object, in local (unscaled) units.
    Vec2 offset;
    float friction = 0.4f;
    /// Restitution, 0 (no bounce) to 1.
    float bounciness = 0;

    /// Makes the shape a trigger or a solid one; the fixtures are remade at the next step, which
    /// ends the contacts they had.
    void SetTrigger(bool trigger);
    /// Remakes the fixtures at the next step from the current fields.
    void Rebuild();
    /// Number of live Box2D fixtures (0 before the first step, or when disabled or invalid).
    size_t FixtureCount() const { return m_fixtures.size(); }

    void OnCreated() final;
    void OnRemoved() final;

protected:
    /// Adds this collider's fixtures to `body`; `scale` is the object's world scale (x, y).
    virtual void CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) = 0;
    void AddFixture(b2Body& body, const b2FixtureDef& base, const b2Shape& shape);

private:
    friend class PhysicsWorld2D;
    PhysicsWorld2D* m_world = nullptr;
    std::vector<b2Fixture*> m_fixtures;
    bool m_built = false;  // fixtures made for the current settings (possibly none, if invalid)
    bool m_dirty = true;
};

class BoxCollider2D : public Collider2D {
    AH_COMPONENT(BoxCollider2D)
public:
    Vec2 size{1, 1};

protected:
    void CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) override;
};

class CircleCollider2D : public Collider2D {
    AH_COMPONENT(CircleCollider2D)
public:
    /// Scaled by the larger of the object's x and y scales.
    float radius = 0.5f;

protected:
    void CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) override;
};

/// Two circles joined by a box. When the length does not exceed the width it is one circle.
class CapsuleCollider2D : public Collider2D {
    AH_COMPONENT(CapsuleCollider2D)
public:
    /// Width and height of the whole capsule.
    Vec2 size{1, 2};
    /// Round ends at the top and bottom (true) or at the left and right (false).
    bool vertical = true;

protected:
    void CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) override;
};

/// Any simple polygon; concave ones and those with more than 8 corners are split into convex parts.
class PolygonCollider2D : public Collider2D {
    AH_COMPONENT(PolygonCollider2D)
public:
    /// Corners in local units, in either winding.
    std::vector<Vec2> points;

protected:
    void CreateFixtures(b2Body& body, const b2FixtureDef& base, Vec2 scale) override;
};

}  // namespace ah
