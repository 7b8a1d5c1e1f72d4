#pragma once
// The simulators' clock: callbacks due after some seconds of the engine's unscaled time (an
// advert does not slow down with the game), run on the main thread in step 1 of a frame, the way
// a real SDK's callbacks arrive. The timers live on a persistent object of the running engine,
// so a new engine starts with none.
#include <cstdint>
#include <functional>

namespace ah::sdk {

class SimClock {
public:
    /// Runs `fn` in step 1 of the first frame at or after `seconds` from now (0: the next
    /// step 1). Timers due together run in the order they were set. Returns an id for Cancel.
    static uint64_t After(double seconds, std::function<void()> fn);
    static void Cancel(uint64_t id);
    /// Seconds on the simulators' clock (the engine's unscaled time).
    static double Now();
    /// Timers still waiting.
    static size_t Pending();
};

}  // namespace ah::sdk
