#pragma once
// Spins the object about its vertical axis at 100 degrees per second, frame by frame.
#include "platform/engine/engine.h"

class Rotate : public ah::SceneComponent {
    AH_COMPONENT(Rotate)
public:
    void OnStarted() override;
    void OnFrame() override;

private:
    ah::Vec3 angle;
};
