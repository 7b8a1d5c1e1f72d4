#pragma once
// Switches objects off or removes them; the operations are bound to animation events and buttons.
#include "platform/engine/engine.h"

class DestroyAndDesble : public ah::SceneComponent {
    AH_COMPONENT(DestroyAndDesble)
public:
    DestroyAndDesble();
    void Desble_Obj();
    /// Removed at the end of the frame.
    void Destroy_Obj();
    void ChildDeactive();
    void ChildActive();
    /// The object's animator stops where it is.
    void AnimatorDesble();
};
