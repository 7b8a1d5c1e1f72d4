/*
 * Keeps a component's physics settings and passes them on to its Box2D body once there is one.
 * While m_body is null, velocities, forces and impulses collect in the m_pending fields, which
 * FlushPending hands over and clears. The setters refuse non-finite numbers with a logged error
 * and keep the old value; changes of type and mass are also refused while the world is stepping.
 * Angular speed is in degrees on this side and in radians in Box2D.
 */
#include "platform/physics/body2d.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/physics/native_types.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_world.h"

namespace ah {
namespace {
constexpr float kDegPerRad = 57.29577951308232f;

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Box2D asserts when a locked world is changed; our hooks never run inside its step.
bool Writable(const Body2D& b, const char* what) {
    // Without a body there is no world to be locked, so the change goes ahead.
    if (b.NativeBody() && b.NativeBody()->GetWorld()->IsLocked()) {
        Log::Error(std::string(what) + " on \"" + b.Object().Name() +
                   "\" ignored: the physics world is stepping");
        return false;
    }
    return true;
}

bool CheckFinite(const Body2D& b, Vec2 v, const char* what) {
    if (Finite(v)) return true;
    Log::Error(std::string(what) + " on \"" + b.Object().Name() +
               "\" ignored: the value is not finite");
    return false;
}
}  // namespace

// The getters give the source's live velocities, or its pending ones if it has no body, and they
// become pending here. A pending force is not carried over, and m_world and m_body start out null.
Body2D::Body2D(const Body2D& o)
    : SceneComponent(o),
      type(o.type),
      gravityScale(o.gravityScale),
      mass(o.mass),
      fixedRotation(o.fixedRotation),
      linearDamping(o.linearDamping),
      angularDamping(o.angularDamping),
      bullet(o.bullet),
      m_pendingVelocity(o.Velocity()),
      m_pendingAngular(o.AngularVelocity()) {}

Body2D::~Body2D() {
    // m_world is null until OnCreated has run, and such a component has nothing to unregister.
    if (m_world) m_world->Unregister(*this);
}

void Body2D::OnCreated() {
    m_world = &PhysicsWorld2D::Get();
    m_world->Register(*this);
}

void Body2D::OnRemoved() {
    if (m_world) m_world->Unregister(*this);
}

void Body2D::SetType(BodyType t) {
    if (t == type) return;
    if (!Writable(*this, "SetType")) return;
    type = t;
    if (!m_body) return;
    // Box2D ends this body's contacts here; the recorder keeps them for the next delivery.
    m_body->SetType(ToNative(t));
    // Box2D works the mass out from the shapes again when the type changes, so the configured mass
    // has to be put back.
    ApplyMass();
}

Vec2 Body2D::Velocity() const {
    if (!m_body) return m_pendingVelocity;
    b2Vec2 v = m_body->GetLinearVelocity();
    return {v.x, v.y};
}

void Body2D::SetVelocity(Vec2 v) {
    if (!CheckFinite(*this, v, "SetVelocity")) return;
    if (m_body)
        m_body->SetLinearVelocity({v.x, v.y});
    else
        m_pendingVelocity = v;
}

float Body2D::AngularVelocity() const {
    return m_body ? m_body->GetAngularVelocity() * kDegPerRad : m_pendingAngular;
}

void Body2D::SetAngularVelocity(float degPerSec) {
    if (!std::isfinite(degPerSec)) {
        Log::Error("SetAngularVelocity on \"" + Object().Name() +
                   "\" ignored: the value is not finite");
        return;
    }
    if (m_body)
        m_body->SetAngularVelocity(degPerSec / kDegPerRad);
    else
        m_pendingAngular = degPerSec;
}

void Body2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Error("SetGravityScale on \"" + Object().Name() +
                   "\" ignored: the value is not finite");
        return;
    }
    gravityScale = scale;
    if (!m_body) return;
    m_body->SetGravityScale(scale);
    // Box2D leaves a sleeping body asleep, which would ignore the new gravity.
    if (m_body->GetType() == b2_dynamicBody) m_body->SetAwake(true);
}

void Body2D::SetMass(float kg) {
    // Written as !(kg > 0) so that NaN, which fails every comparison, is refused too.
    if (!(kg > 0) || !std::isfinite(kg)) {
        Log::Error("SetMass on \"" + Object().Name() +
                   "\" ignored: the mass must be a positive number");
        return;
    }
    if (!Writable(*this, "SetMass")) return;
    // Stored even when the body is not dynamic; ApplyMass skips such a body, and SetType applies
    // the value later.
    mass = kg;
    ApplyMass();
}

void Body2D::AddForce(Vec2 f) {
    if (!CheckFinite(*this, f, "AddForce")) return;
    // Box2D keeps the force for its next step only, then clears it.
    if (m_body)
        m_body->ApplyForceToCenter({f.x, f.y}, true);
    else
        m_pendingForce += f;
}

void Body2D::AddImpulse(Vec2 j) {
    if (!CheckFinite(*this, j, "AddImpulse")) return;
    // Before the body exists, the impulse becomes velocity with the mass of this moment, so a
    // later SetMass does not alter it: 6 Ns on 2 kg adds 3 m/s. Types other than Dynamic ignore
    // it.
    if (m_body)
        m_body->ApplyLinearImpulseToCenter({j.x, j.y}, true);
    else if (type == BodyType::Dynamic && mass > 0)
        m_pendingVelocity += j / mass;
}

void Body2D::ApplyMass() {
    if (!m_body || m_body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    m_body->GetMassData(&md);
    // mass is a public field that can be set without SetMass, so an unusable value counts as 1 kg.
    const float kg = mass > 0 && std::isfinite(mass) ? mass : 1.0f;
    // The shapes give the inertia's form; scale it with the mass, keep the centre.
    md.I = md.mass > 0 ? md.I * (kg / md.mass) : 0;
    // Overwritten only after the scaling above, which needs the old mass. If the shapes gave 4 kg
    // and an inertia of 2, a mass of 10 makes the inertia 5.
    md.mass = kg;
    m_body->SetMassData(&md);
}

void Body2D::FlushPending() {
    if (!m_body) return;
    // Static bodies do not move, so their pending velocities are dropped by the clearing below.
    if (m_body->GetType() != b2_staticBody) {
        m_body->SetLinearVelocity({m_pendingVelocity.x, m_pendingVelocity.y});
        m_body->SetAngularVelocity(m_pendingAngular / kDegPerRad);
    }
    if (m_pendingForce.x != 0 || m_pendingForce.y != 0)
        m_body->ApplyForceToCenter({m_pendingForce.x, m_pendingForce.y}, true);
    // Cleared so that a second flush does not apply the same values again.
    m_pendingVelocity = {};
    m_pendingAngular = 0;
    m_pendingForce = {};
}

}  // namespace ah
