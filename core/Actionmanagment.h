#pragma once
// The run's coin pickups: every game reports one through temp(); the run counter lives here.
#include "core/EventList.h"
#include "platform/engine/engine.h"

class Actionmanagment : public ah::SceneComponent {
    AH_COMPONENT(Actionmanagment)
public:
    using GameDataManage = EventList<>;
    /// Raised once per coin picked up.
    static inline GameDataManage Gm;
    /// Coins picked up in the current run; kept after the run for the end-of-run screens.
    static inline int gm_c = 0;

    /// Logs the pickup and raises Gm.
    static void temp();

    void OnStarted() override;
};
