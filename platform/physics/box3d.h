#pragma once
// An axis-aligned 3D box for the few 3D contacts the games need. The engine itself sweeps all
// active boxes after each physics step (rotation is ignored) and delivers OnOverlapBegin/End when
// either box is a trigger, OnHitBegin otherwise (the point is the centre of the overlap, the
// normal the axis of least penetration).
#include <cstdint>

#include "platform/engine/scene_component.h"
#include "platform/math/vec.h"

namespace ah {

class PhysicsWorld2D;

class BoxCollider3D : public SceneComponent {
    AH_COMPONENT(BoxCollider3D)
public:
    BoxCollider3D() = default;
    /// Copies settings only.
    BoxCollider3D(const BoxCollider3D& o);
    ~BoxCollider3D() override;

    /// Local size, scaled by the object's world scale.
    Vec3 size{1, 1, 1};
    /// Local centre offset, scaled by the object's world scale.
    Vec3 center;
    bool isTrigger = false;

    /// World-space bounds from the object's position and world scale.
    void Bounds(Vec3& min, Vec3& max) const;

    void OnCreated() final;
    void OnRemoved() final;

private:
    friend class BoxOverlaps3D;
    friend class PhysicsWorld2D;
    PhysicsWorld2D* m_world = nullptr;
    uint64_t m_id = 0;  // 0: not swept
};

}  // namespace ah
