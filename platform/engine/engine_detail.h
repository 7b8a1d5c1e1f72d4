#pragma once
// What the engine's own source files share: the scheduler's records and the hook guard.
#include <exception>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ah {

// Frame times are floats: sums of them miss exact due times by a few ulps.
constexpr double kTimeEpsilon = 1e-5;

struct Engine::Call {
    Ref<SceneComponent> owner;
    std::string method;
    double due = 0;
    double every = -1;  // < 0: once
    uint64_t sequence = 0;
    bool done = false;
};

struct Engine::Routine {
    Ref<SceneComponent> owner;
    StepRoutine::Handle handle;
    RoutineWait wait;
    double due = 0;
    long frame = 0;
    uint64_t sequence = 0;
    bool running = false;
    bool finished = false;
};

template <class Fn>
void Guard(SceneComponent* c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + c->TypeName() + " on \"" + c->Object().Name() +
                   "\" failed: " + e.what());
    }
}

}  // namespace ah
