#include "core/CameraRemover.h"

#include <algorithm>

#include "platform/engine/camera.h"

void CameraRemover::OnStarted() {
    Follow();
}

void CameraRemover::OnFixedStep() {
    Follow();
}

void CameraRemover::Follow() {
    ah::Camera* cam = ah::Camera::Main();
    if (!cam) return;
    ah::SceneObject& self = Object();
    const ah::Vec3 c = cam->Object().Position();
    self.SetPosition({c.x + Offset.x, c.y + Offset.y, self.Position().z});
}

void CameraRemover::OnHitBegin(const ah::Hit& hit) {
    if (hit.other) Touch(*hit.other, true);
}

void CameraRemover::OnOverlapBegin(ah::SceneObject& other) {
    Touch(other, false);
}

void CameraRemover::Touch(ah::SceneObject& touched, bool solid) {
    ah::SceneObject* target = Removes(touched, solid);
    if (!target) return;
    // A block meets the remover through several colliders, or again before its removal comes
    // due: it goes once and is replaced once.
    std::erase_if(m_removing, [](const ah::Ref<ah::SceneObject>& r) { return !r; });
    for (const auto& r : m_removing)
        if (r.Get() == target) return;
    m_removing.push_back(target);
    ah::Destroy(target);
    if (solid) NewBlock();
}
