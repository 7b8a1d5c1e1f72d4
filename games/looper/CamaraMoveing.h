#pragma once
// Looper's camera: follows the player's height and, once the run has started, tilts to a new
// random angle every 5 seconds after the first 20.
#include "platform/engine/engine.h"

class CamaraMoveing : public ah::SceneComponent {
    AH_COMPONENT(CamaraMoveing)
public:
    CamaraMoveing() { Schedulable("Set_z", &CamaraMoveing::Set_z); }
    float Speed = 4;
    float RotationSpeed = 1;
    ah::Ref<ah::SceneObject> Target;
    ah::Vec3 Offset;
    float Z_R = 0;

    void OnStarted() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void Set_z();
};
