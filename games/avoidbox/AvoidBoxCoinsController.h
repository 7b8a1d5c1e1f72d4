#pragma once
// Freezes a coin outside play: its body is dynamic only while a run is in play.
#include "platform/engine/engine.h"

class AvoidBoxCoinsController : public ah::SceneComponent {
    AH_COMPONENT(AvoidBoxCoinsController)
public:
    void OnFrame() override;
};
