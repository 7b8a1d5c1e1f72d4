#pragma once
// Spins the object about its own z axis, physics step by physics step.
#include "platform/engine/engine.h"

class ContinueRotaion : public ah::SceneComponent {
    AH_COMPONENT(ContinueRotaion)
public:
    /// Degrees per second about z; negative turns the other way.
    float Speed = 0;

    void OnFixedStep() override;
};
