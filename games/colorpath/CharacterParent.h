#pragma once
// The character choice: the ring of the current character's button animates, the others rest.
#include "platform/engine/engine.h"

class CharacterParent : public ah::SceneComponent {
    AH_COMPONENT(CharacterParent)
public:
    void OnStarted() override;
    void SetAllButtonsAnim();
};
