#pragma once
// The remover below the view: whatever touches it is destroyed.
#include "platform/engine/engine.h"

class CallToDestroid : public ah::SceneComponent {
    AH_COMPONENT(CallToDestroid)
public:
    void OnOverlapBegin(ah::SceneObject& other) override;
    void OnHitBegin(const ah::Hit& hit) override;
};
