#pragma once
// A wall around an interception: a normal bullet on it ends the run, a boost bullet breaks it.
// Its trigger area reports near misses.
#include "platform/engine/engine.h"

class Wall_managemant : public ah::SceneComponent {
    AH_COMPONENT(Wall_managemant)
public:
    void OnHitBegin(const ah::Hit& hit) override;
    void OnOverlapBegin(ah::SceneObject& other) override;
};
