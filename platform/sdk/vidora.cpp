/*
 * Runs one simulated video network whose placements go from loading to ready to showing and back
 * to loading, with a wait after a failed load. Initialize starts a load for each configured
 * placement, and timers then keep the cycle going without the game asking. Show takes a ready
 * placement; a button or the end timer leads to Finish, which reports the result and starts the
 * reload. Load's timers and Finish compare generation numbers, so work begun before a Reset does
 * not touch the new state.
 */
#include "platform/sdk/vidora.h"

#include <algorithm>
#include <map>

#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/sdk/sim_clock.h"
#include "platform/sdk/sim_overlay.h"
#include "platform/sdk/sim_settings.h"

namespace ah::sdk {
namespace {

// Waiting means that the last load failed and its retry timer is running.
enum class PlacementState { Loading, Ready, Showing, Waiting };

struct Network {
    bool initialized = false;
    bool testMode = false;
    std::map<std::string, PlacementState> placements;
    SimScript script;
    // Bumped by Reset so that timers of an earlier run find nothing to do.
    int generation = 0;
};
Network g_net;

bool IsGameId(const std::string& id) {
    return id.size() == 7 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Load(const std::string& placement) {
    // Drawn when the load starts, not when it ends, so scripted answers are used in the order the
    // loads begin.
    const LoadAnswer answer = g_net.script.NextLoadAnswer();
    g_net.placements[placement] = PlacementState::Loading;
    const int generation = g_net.generation;
    SimClock::After(answer.seconds, [placement, answer, generation] {
        // Without this check, a load from before a Reset would mark a placement ready in the fresh
        // network.
        if (generation != g_net.generation) return;
        if (answer.fill) {
            g_net.placements[placement] = PlacementState::Ready;
            return;
        }
        Log::Info("Vidora: " + placement + " did not load: " + answer.error);
        g_net.placements[placement] = PlacementState::Waiting;
        SimClock::After(SimSettings::Ads().retrySeconds, [placement, generation] {
            // Retries have no limit; they stop once a load fills or Reset changes the generation.
            if (generation == g_net.generation) Load(placement);
        });
    });
}

struct Showing {
    std::string placement;
    std::function<void(Vidora::ShowResult)> onResult;
    Ref<SceneObject> overlay;
    uint64_t endTimer = 0;
    bool done = false;
    int generation = 0;
};

// Ends a showing once: the result goes to the game on the next pass, the placement reloads.
void Finish(const std::shared_ptr<Showing>& s, Vidora::ShowResult result) {
    // A tap and the end timer can both get here; the first one wins and the second does nothing.
    if (s->done || s->generation != g_net.generation) return;
    s->done = true;
    if (s->endTimer) SimClock::Cancel(s->endTimer);
    SimOverlay::Close(s->overlay);
    // Goes through the clock, so the game's callback does not run inside the button handler.
    SimClock::After(0, [s, result] {
        if (s->onResult) s->onResult(result);
    });
    Load(s->placement);
}

}  // namespace

void Vidora::Initialize(const std::string& gameId, bool testMode) {
    // A repeated call is ignored, even with another identifier. A refused identifier leaves this
    // false, so a later call can still succeed.
    if (g_net.initialized) return;
    if (!IsGameId(gameId)) {
        Log::Error("Vidora: the game identifier \"" + gameId +
                   "\" is not seven digits; no video will be offered");
        return;
    }
    g_net.initialized = true;
    g_net.testMode = testMode;
    Log::Info(std::string("Vidora: initialised") + (testMode ? " in test mode" : ""));
    for (const std::string& placement : SimSettings::Ads().placements) Load(placement);
}

bool Vidora::IsInitialized() {
    return g_net.initialized;
}

bool Vidora::IsReady(const std::string& placementId) {
    // Uses find because operator[] would add an unknown placement just by asking about it.
    auto it = g_net.placements.find(placementId);
    return g_net.initialized && it != g_net.placements.end() && it->second == PlacementState::Ready;
}

void Vidora::Show(const std::string& placementId, std::function<void(ShowResult)> onResult) {
    auto s = std::make_shared<Showing>();
    s->placement = placementId;
    s->onResult = std::move(onResult);
    s->generation = g_net.generation;
    // Taken before the readiness check, so a show that fails still uses up its scripted plan.
    const ShowPlan plan = g_net.script.TakeShow().value_or(ShowPlan{});
    // The placement's state is left alone here: a ready one stays ready after a scripted failure.
    if (!IsReady(placementId) || plan.failToShow) {
        s->done = true;
        SimClock::After(0, [s] {
            if (s->onResult) s->onResult(ShowResult::Failed);
        });
        return;
    }
    g_net.placements[placementId] = PlacementState::Showing;
    const AdSimSettings& settings = SimSettings::Ads();
    // A negative length in the plan means that none was given.
    const double length = plan.videoSeconds >= 0 ? plan.videoSeconds : settings.videoSeconds;

    OverlayLayout layout;
    layout.title = "Sponsored video";
    layout.subtitle = g_net.testMode ? "Vidora (test ad)" : "Vidora";
    layout.countdownSeconds = length;
    // The buttons hold only a weak reference; a strong one would tie the showing and its own
    // overlay into a cycle.
    std::weak_ptr<Showing> weak = s;
    layout.buttons.push_back({"SdkOverlay_Close", "X", 400, 680, 110, 110, [weak] {
                                  if (auto x = weak.lock()) Finish(x, ShowResult::Skipped);
                              }});
    layout.buttons.push_back({"SdkOverlay_Skip", "Skip video", 0, -560, 520, 130, [weak] {
                                  if (auto x = weak.lock()) Finish(x, ShowResult::Skipped);
                              }});
    s->overlay = SimOverlay::Show(layout);
    // With zero the skip button is there from the start.
    if (settings.skipAfterSeconds > 0) {
        SimOverlay::SetButtonShown(s->overlay, "SdkOverlay_Skip", false);
        SimClock::After(settings.skipAfterSeconds, [weak] {
            if (auto x = weak.lock())
                if (!x->done) SimOverlay::SetButtonShown(x->overlay, "SdkOverlay_Skip", true);
        });
    }
    // The showing keeps itself alive through its end timer.
    s->endTimer = SimClock::After(length, [s] { Finish(s, ShowResult::Finished); });
}

SimScript& Vidora::Script() {
    return g_net.script;
}

void Vidora::Reset() {
    // Carried over by hand, because a new Network starts at 0 and could match timers of an earlier
    // run.
    const int generation = g_net.generation + 1;
    g_net = Network{};
    g_net.generation = generation;
}

}  // namespace ah::sdk
