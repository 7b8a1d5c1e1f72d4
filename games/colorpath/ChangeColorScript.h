#pragma once
// Color Path's colour scheme: on a change, the background, the decorations and the lights that
// tint the track chase colours drawn from `bgcolors`.
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/math/color.h"
#include "platform/render/iso_block.h"
#include "platform/render/sprite_renderer.h"

class ChangeColorScript : public ah::SceneComponent {
    AH_COMPONENT(ChangeColorScript)
public:
    std::vector<ah::Color> bgcolors;
    /// What shows the background colour.
    ah::Ref<ah::SpriteRenderer> bgMaterial;
    std::vector<ah::Ref<ah::SpriteRenderer>> animationImages;
    ah::Ref<ah::IsoLight> light1;
    ah::Ref<ah::IsoLight> light2;
    bool ischangecolor = false;
    int index = 0;
    int lightIndex = 0;
    float speed = 10;

    void OnStarted() override;
    void OnFrame() override;
    void ChangeColor();

private:
    ah::Ref<ah::Animator> anim;
};
