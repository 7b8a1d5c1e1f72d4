/*
 * Ties a 3D box to the physics world: it registers on creation, unregisters on removal or
 * destruction, and computes the world-space bounds that the overlap sweep reads.
 */
#include "platform/physics/box3d.h"

#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/physics/physics_world.h"

namespace ah {

// The world pointer and id keep their defaults, so a copy starts unregistered.
BoxCollider3D::BoxCollider3D(const BoxCollider3D& o)
    : SceneComponent(o), size(o.size), center(o.center), isTrigger(o.isTrigger) {}

BoxCollider3D::~BoxCollider3D() {
    if (m_world) m_world->Unregister(*this);
}

void BoxCollider3D::Bounds(Vec3& min, Vec3& max) const {
    const Vec3 s = Object().LossyScale();
    const Vec3 c = Object().Position() + Vec3::Scale(center, s);
    const Vec3 scaled = Vec3::Scale(size, s);
    // abs keeps min below max under a mirrored scale: size 2 at scale -3 gives -6, so half is 3.
    const Vec3 half{std::abs(scaled.x) * 0.5f, std::abs(scaled.y) * 0.5f,
                    std::abs(scaled.z) * 0.5f};
    min = c - half;
    max = c + half;
}

void BoxCollider3D::OnCreated() {
    m_world = &PhysicsWorld2D::Get();
    m_world->Register(*this);
}

void BoxCollider3D::OnRemoved() {
    if (m_world) m_world->Unregister(*this);
}

}  // namespace ah
