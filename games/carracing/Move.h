#pragma once
// Drives an enemy car forward in its own frame while a run is in play.
#include "platform/engine/engine.h"

class Move : public ah::SceneComponent {
    AH_COMPONENT(Move)
public:
    /// Units per second; the spawner sets it when it creates the car.
    float Speed = 0;

    void OnFrame() override;
};
