#pragma once
// Moves a falling object down in its own frame while a run is in play.
#include "platform/engine/engine.h"

class MoveDowun : public ah::SceneComponent {
    AH_COMPONENT(MoveDowun)
public:
    /// Units per second; set in the scene or by the spawner that creates the object.
    float Speed = 0;

    void OnFrame() override;
};
