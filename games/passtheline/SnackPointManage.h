#pragma once
// One point of the snake's body: it follows the point ahead of it and takes its colour, so a
// new colour runs down the body a point a frame.
#include "platform/engine/engine.h"
#include "platform/math/vec.h"

class SnackPointManage : public ah::SceneComponent {
    AH_COMPONENT(SnackPointManage)
public:
    /// The head or the previous body point.
    ah::Ref<ah::SceneObject> FollowObj;
    /// Easing factor per second of following.
    float Speed = 0;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnFixedStep() override;

private:
    void Jump();
    ah::Vec3 followPos;
};
