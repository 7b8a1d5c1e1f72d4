#pragma once
// Keeps the camera at the followed car's height, in every mode; it never moves sideways.
#include "platform/engine/engine.h"

class PlayerCameraFollow : public ah::SceneComponent {
    AH_COMPONENT(PlayerCameraFollow)
public:
    /// The car the camera follows; the spawner sets it when it places the car.
    static inline ah::Ref<ah::SceneObject> Target_pos;
    /// Easing factor per second towards the car's height.
    float Speed = 0;

    void OnStarted() override;
    void OnFixedStep() override;

private:
    /// The camera's position minus the car's, taken at start.
    ah::Vec3 offset;
    bool m_haveOffset = false;
    bool m_reportedNoTarget = false;
};
