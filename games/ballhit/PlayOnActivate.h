#pragma once
// Replays an animator state each time its object is shown (the screen flash).
#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/scene_object.h"

class PlayOnActivate : public ah::SceneComponent {
    AH_COMPONENT(PlayOnActivate)
public:
    std::string state;
    void OnActivated() override {
        if (auto* animator = Object().GetComponent<ah::Animator>()) animator->Play(state);
    }
};
