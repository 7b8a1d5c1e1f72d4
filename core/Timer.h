#pragma once
// The server clock: a local copy of the game server's current time and of the spin wheel's
// target time, both set from server answers, advanced one second per second of running time.
#include "platform/engine/engine.h"
#include "platform/time/date_time.h"

class Timer : public ah::SceneComponent {
    AH_COMPONENT(Timer)
public:
    /// The one live instance.
    static inline ah::Ref<Timer> Inst;
    /// The server's time as last reported, plus the seconds counted since.
    static inline ah::DateTime CurrantTime = ah::DateTime::MinValue();
    /// When the spin wheel becomes available again.
    static inline ah::DateTime TargetTime = ah::DateTime::MinValue();

    Timer();

    void OnCreated() override;
    /// Ticks while the target's hours, minutes or seconds lie ahead; stops otherwise.
    void StartTimer();

private:
    void CountDoun();
};
