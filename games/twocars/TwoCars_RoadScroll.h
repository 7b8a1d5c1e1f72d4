#pragma once
// Scrolls a lane line's dashes down at the speed things fall, so the cars read as driving; the
// line jumps back by one dash spacing whenever it has moved that far, so it never runs out.
#include "games/twocars/TwoCars_EnamyAndCoinsGanarete.h"
#include "platform/engine/engine.h"

class TwoCars_RoadScroll : public ah::SceneComponent {
    AH_COMPONENT(TwoCars_RoadScroll)
public:
    /// Whose falling speed the dashes keep.
    ah::Ref<TwoCars_EnamyAndCoinsGanarete> Spawner;
    /// Distance from one dash to the next, units.
    float Spacing = 1;

    void OnStarted() override;
    void OnFrame() override;

    /// How far the line is down from where the scene put it, in [0, Spacing).
    float Offset() const { return m_offset; }

private:
    float m_homeY = 0;
    float m_offset = 0;
};
