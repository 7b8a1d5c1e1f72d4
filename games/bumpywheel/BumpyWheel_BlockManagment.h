#pragma once
// One block of the Bumpy Wheel: it eases back to the ring after a bump, bounces a ball of its
// own colour (which recolours the wheel) and ends the run for a ball of any other colour.
#include "core/TouchOnce.h"
#include "platform/engine/engine.h"

class BumpyWheel_BlockManagment : public ah::SceneComponent {
    AH_COMPONENT(BumpyWheel_BlockManagment)
public:
    /// The fraction of the way back to the centre covered per frame.
    float BlockMoveSpeed = 0;

    BumpyWheel_BlockManagment();
    BumpyWheel_BlockManagment(const BumpyWheel_BlockManagment& o)
        : ah::SceneComponent(o), BlockMoveSpeed(o.BlockMoveSpeed) {}

    void OnFrame() override;
    void OnHitBegin(const ah::Hit& hit) override;
    void OnOverlapBegin(ah::SceneObject& other) override;

private:
    void Opan_WinPanel();
    TouchOnce m_touches;
};
