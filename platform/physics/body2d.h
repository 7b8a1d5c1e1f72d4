#pragma once
// A 2D rigid body on its object. The Box2D body is made at the next physics step after the
// component is created, so fields set right after AddComponent still count.
#include "platform/engine/scene_component.h"
#include "platform/math/vec.h"

class b2Body;

namespace ah {

class PhysicsWorld2D;

enum class BodyType { Dynamic, Static, Kinematic };

class Body2D : public SceneComponent {
    AH_COMPONENT(Body2D)
public:
    Body2D() = default;
    /// Copies settings and the current velocities; the copy gets its own body.
    Body2D(const Body2D& o);
    ~Body2D() override;

    // Read when the body is made; use the setters afterwards.
    BodyType type = BodyType::Dynamic;
    float gravityScale = 1;
    /// Kilograms; the whole body's mass whatever its colliders' areas.
    float mass = 1;
    bool fixedRotation = false;
    float linearDamping = 0, angularDamping = 0;
    /// Continuous collision against other dynamic bodies (fast projectiles).
    bool bullet = false;

    BodyType Type() const { return type; }
    /// Changes the live body's type; no-op when unchanged. Static stops the body.
    void SetType(BodyType t);
    /// m/s.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise positive.
    float AngularVelocity() const;
    void SetAngularVelocity(float degPerSec);
    void SetGravityScale(float scale);
    /// Kilograms, > 0; keeps the centre of mass.
    void SetMass(float kg);
    /// Newtons, acting through the next fixed step only: velocity change f × step / mass.
    void AddForce(Vec2 f);
    /// Newton-seconds, applied at once: velocity change j / mass.
    void AddImpulse(Vec2 j);

    /// True once the Box2D body exists (from the first step after creation).
    bool HasBody() const { return m_body != nullptr; }
    /// The Box2D body, or nullptr before the first step. Owned by the physics world.
    b2Body* NativeBody() const { return m_body; }

    void OnCreated() final;
    void OnRemoved() final;

private:
    friend class PhysicsWorld2D;
    /// Sets the mass data from `mass`, scaling the inertia Box2D derived from the shapes.
    void ApplyMass();
    /// Hands values given before the body existed to the new body.
    void FlushPending();

    PhysicsWorld2D* m_world = nullptr;
    b2Body* m_body = nullptr;
    Vec2 m_pendingVelocity;
    float m_pendingAngular = 0;  // degrees per second
    Vec2 m_pendingForce;
};

}  // namespace ah
