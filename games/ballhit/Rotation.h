#pragma once
// Turns its object about the z axis, step by step.
#include "platform/engine/engine.h"

class Rotation : public ah::SceneComponent {
    AH_COMPONENT(Rotation)
public:
    /// Degrees per second, counter-clockwise positive.
    float speed = 0;

    void OnFixedStep() override;
};
