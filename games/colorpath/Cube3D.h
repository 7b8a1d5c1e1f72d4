#pragma once
// An obstacle cube that gives way to one of its kind standing above it.
#include "platform/engine/engine.h"

class Cube3D : public ah::SceneComponent {
    AH_COMPONENT(Cube3D)
public:
    void OnHitBegin(const ah::Hit& hit) override;
};
