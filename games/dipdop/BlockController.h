#pragma once
// A Dip Dop block: once the ball has bounced on it, its picture fades to the used colour.
#include "platform/engine/engine.h"
#include "platform/math/color.h"

class BlockController : public ah::SceneComponent {
    AH_COMPONENT(BlockController)
public:
    bool BlockUsed = false;
    ah::Color DesableBlockColor;

    void OnFrame() override;
};
