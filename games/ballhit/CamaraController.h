#pragma once
// The main camera follows the player, eased, keeping an offset.
#include "platform/engine/engine.h"

class CamaraController : public ah::SceneComponent {
    AH_COMPONENT(CamaraController)
public:
    /// Easing factor per second.
    float speed = 0;
    ah::Vec3 offset{0, 2.5f, -10};

    void OnStarted() override;
    void OnFixedStep() override;

private:
    ah::Ref<ah::SceneObject> Player;
};
