#pragma once
// The Bumpy Wheel ball picks up stars: each pays one coin, once, and a new star appears.
#include "platform/engine/engine.h"

class BumpyWheel_BallController : public ah::SceneComponent {
    AH_COMPONENT(BumpyWheel_BallController)
public:
    void OnOverlapBegin(ah::SceneObject& other) override;
};
