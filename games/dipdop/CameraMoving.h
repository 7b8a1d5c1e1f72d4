#pragma once
// The Dip Dop camera keeps the ball's x, level with the row.
#include "platform/engine/engine.h"

class CameraMoving : public ah::SceneComponent {
    AH_COMPONENT(CameraMoving)
public:
    void OnFixedStep() override;
};
