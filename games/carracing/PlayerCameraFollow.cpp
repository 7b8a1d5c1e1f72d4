/*
 * Eases the camera's height towards the car's, keeping the vertical gap measured when the car was
 * first available.
 */
#include "games/carracing/PlayerCameraFollow.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

void PlayerCameraFollow::OnStarted() {
    ah::SceneObject* target = Target_pos.Get();
    if (!target) return;
    offset = Object().Position() - target->Position();
    m_haveOffset = true;
}

void PlayerCameraFollow::OnFixedStep() {
    ah::SceneObject* target = Target_pos.Get();
    if (target && !m_haveOffset) OnStarted();  // a car placed after the camera started
    if (!target) {
        // The scene placed no car: there is no height to keep.
        if (!m_reportedNoTarget)
            ah::Log::Error("PlayerCameraFollow on \"" + Object().Name() + "\": no car to follow");
        m_reportedNoTarget = true;
        return;
    }
    ah::SceneObject& self = Object();
    const ah::Vec3 p = self.Position();
    const float goal = target->Position().y + offset.y;
    // The clamp keeps a long step from overshooting: Speed 5 and 0.3 seconds give 1.5, which is
    // cut to 1 and lands exactly on the goal.
    const float k = std::clamp(ah::Time::DeltaTime() * Speed, 0.f, 1.f);
    self.SetPosition({p.x, p.y + (goal - p.y) * k, p.z});
}
