#include "core/Timer.h"

Timer::Timer() {
    Schedulable("CountDoun", &Timer::CountDoun);
}

void Timer::OnCreated() {
    if (Inst && Inst.Get() != this)
        ah::Destroy(&Object());
    else
        Inst = this;
    ah::KeepAcrossScenes(&Object());
}

void Timer::StartTimer() {
    const ah::TimeSpan d = TargetTime - CurrantTime;
    // Only the time-of-day components count: a target whole days ahead reads as reached.
    CancelScheduled("CountDoun");
    if (d.Hours() <= 0 && d.Minutes() <= 0 && d.Seconds() <= 0) return;
    ScheduleRepeating("CountDoun", 0, 1.0);
}

void Timer::CountDoun() {
    CurrantTime = CurrantTime.AddSeconds(1);
}
