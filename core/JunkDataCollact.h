#pragma once
// A coin with a trigger area: a touch by a "Snack" or "Ball" counts it, plays the coin sound and
// removes the coin (or its untagged holder) a second later, after its pickup animation.
#include "platform/engine/engine.h"

class JunkDataCollact : public ah::SceneComponent {
    AH_COMPONENT(JunkDataCollact)
public:
    void OnOverlapBegin(ah::SceneObject& other) override;
};
