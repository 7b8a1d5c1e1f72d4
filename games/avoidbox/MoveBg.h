#pragma once
// Scrolls the background tiles down while a run is in play; a tile that falls below `min` moves to
// the top of its chain, 12.45 units above the highest tile, so the chain never ends.
#include "platform/engine/engine.h"

class MoveBg : public ah::SceneComponent {
    AH_COMPONENT(MoveBg)
public:
    /// The highest tile of this chain.
    static inline ah::Ref<ah::SceneObject> LastPos;
    /// Scrolling speed, units per second.
    float Speed = 0;
    /// Below this y a tile wraps to the top.
    float min = 0;
    /// Marks the tile that is highest when the scene starts (exactly one per chain).
    bool thisislast = false;

    static constexpr float kSpacing = 12.45f;

    void OnCreated() override;
    void OnFixedStep() override;

private:
    bool m_reportedNoTop = false;
};
