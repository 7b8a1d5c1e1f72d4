#pragma once
// Freezes a box outside play: a static body and long trails; in play a dynamic body and short
// trails.
#include "platform/engine/engine.h"

class AvoidBoxEnamyController : public ah::SceneComponent {
    AH_COMPONENT(AvoidBoxEnamyController)
public:
    void OnFrame() override;
};
