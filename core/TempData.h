#pragma once
// Counts the run's pickups while active and shows the count; also holds the spawned-coin count.
#include "core/EventList.h"
#include "platform/engine/engine.h"

class TempData : public ah::SceneComponent {
    AH_COMPONENT(TempData)
public:
    /// Coin pickups the game spawned in the current run.
    static inline int HowMuchCreated_Data_c = 0;

    TempData() = default;
    // A copy starts unsubscribed: the subscription belongs to the original.
    TempData(const TempData& o) : ah::SceneComponent(o) {}

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    /// One pickup: gm_c + 1, shown on the "Canvas" controller's run-coin text.
    void Data();

private:
    EventList<>::Token m_token = 0;
};
