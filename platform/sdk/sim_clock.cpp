/*
 * Keeps a list of timers on one engine object and runs the due ones once per pass. After creates
 * that object on first use and adds to its list, and the pump takes due timers off the list before
 * calling them.
 */
#include "platform/sdk/sim_clock.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ah::sdk {
namespace {

// Lets a timer run when rounding puts its due time a hair past now: 0.1 + 0.2 comes out slightly
// above 0.3 in doubles.
constexpr double kEpsilon = 1e-6;

struct Timer {
    uint64_t id;
    double due;
    std::function<void()> fn;
};

// Runs the due timers first thing in step 1, before the widgets handle the pointer.
class SdkPump : public SceneComponent {
    AH_COMPONENT(SdkPump)
public:
    std::vector<Timer> timers;
    uint64_t nextId = 0;

    void OnPlatformEvents() override {
        const double now = Time::UnscaledNow();
        // Timers set by a callback wait for the next pass, like the engine's own lists.
        std::vector<Timer> due;
        for (auto it = timers.begin(); it != timers.end();) {
            if (it->due <= now + kEpsilon) {
                // Moved out before any callback runs, so callbacks can add or cancel timers
                // without disturbing this loop. Cancelling one already picked for this pass has no
                // effect.
                due.push_back(std::move(*it));
                it = timers.erase(it);
            } else {
                ++it;
            }
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const Timer& a, const Timer& b) { return a.due < b.due; });
        for (Timer& t : due) {
            try {
                t.fn();
            } catch (const std::exception& e) {
                Log::Error(std::string("A simulated SDK callback failed: ") + e.what());
            }
        }
    }
};

Ref<SdkPump> g_pump;

// Null when no engine exists. Cancel and Pending read g_pump directly, so they never create the
// pump.
SdkPump* Pump() {
    if (SdkPump* p = g_pump.Get()) return p;
    if (!Engine::Exists()) return nullptr;
    SceneObject* obj = Engine::Get().CreateObject("SdkSimulators");
    auto* pump = obj->AddComponent<SdkPump>();
    pump->executionOrder = -1000;
    Engine::Get().KeepAcrossScenes(obj);
    g_pump = pump;
    return pump;
}

}  // namespace

uint64_t SimClock::After(double seconds, std::function<void()> fn) {
    SdkPump* pump = Pump();
    if (!pump) return 0;
    // Ids start at 1, which leaves 0 to mean that no timer was set and fn was dropped.
    const uint64_t id = ++pump->nextId;
    pump->timers.push_back({id, Now() + std::max(0.0, seconds), std::move(fn)});
    return id;
}

void SimClock::Cancel(uint64_t id) {
    if (SdkPump* pump = g_pump.Get())
        std::erase_if(pump->timers, [id](const Timer& t) { return t.id == id; });
}

double SimClock::Now() {
    return Time::UnscaledNow();
}

size_t SimClock::Pending() {
    SdkPump* pump = g_pump.Get();
    return pump ? pump->timers.size() : 0;
}

}  // namespace ah::sdk
