#pragma once
// The bottom line, a trigger across the screen below the cars: a target that gets past its car
// ("RR" or "BR") ends the run.
#include "platform/engine/engine.h"

class TwoCar_CheckCallobj : public ah::SceneComponent {
    AH_COMPONENT(TwoCar_CheckCallobj)
public:
    void OnOverlapBegin(ah::SceneObject& other) override;
};
