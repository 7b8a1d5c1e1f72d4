#pragma once
// The Pass The Line camera: it climbs a little faster than the snake, or closes the gap once a
// side change finds it too far ahead, and turns towards the goal tilt.
#include "platform/engine/engine.h"

class PassTheLine_CameraMovment : public ah::SceneComponent {
    AH_COMPONENT(PassTheLine_CameraMovment)
public:
    /// Rate of turning towards the goal rotation (slerp factor per second).
    float RotationSpeed = 0;
    /// True: climb at a fixed lead over the snake's speed; false: close the gap to the snake.
    bool CamaraCanMove = true;

    void OnStarted() override;
    void OnFixedStep() override;
};
