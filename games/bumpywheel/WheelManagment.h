#pragma once
// The Bumpy Wheel: a ring of coloured blocks the player turns by holding the screen (the lower
// left quarter one way, the right half the other). It colours its blocks and bumps them out.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/color.h"
#include "platform/render/sprite_renderer.h"

class WheelManagment : public ah::SceneComponent {
    AH_COMPONENT(WheelManagment)
public:
    /// Degrees per frame while held (not scaled by the frame time).
    float WhellRotationSpeed = 0;
    /// The palette.
    std::vector<ah::Color> colors;
    /// Every sprite renderer of the wheel and its children, in hierarchy order, collected when
    /// the wheel starts; entry 0 is never recoloured or moved.
    std::vector<ah::Ref<ah::SpriteRenderer>> blocks;

    void OnStarted() override;
    void OnFrame() override;

    /// Gives every block a random palette colour and bumps it out.
    void blockColorChange();
    /// After a good bounce on `hit`: every other block takes the ball's colour or, with a chance
    /// of one half, a random one; all of them are bumped out.
    void blockColorChange(ah::SceneObject* hit);
    /// Turns every other block's shape into a trigger and bumps it out.
    void MakeBlockTriger(ah::SceneObject* keep);
    void WheelSackeingAndVibrate();

    ah::Color RandomColor() const;
};
