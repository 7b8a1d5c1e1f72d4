/*
 * Simulates a rewarded video ad from scripted answers. An ad moves from Created through Loading to
 * Loaded, then Showing and Shown; a failed load or show leads to Failed, from which LoadAd may be
 * called again. LoadAd and Show take their outcome from the one script all ads share, SimClock
 * supplies the delays and SimOverlay the screen. The game's handlers run only while Listening
 * holds.
 */
#include "platform/sdk/audience_network.h"

#include "platform/engine/log.h"
#include "platform/sdk/sim_clock.h"
#include "platform/sdk/sim_overlay.h"
#include "platform/sdk/sim_settings.h"

namespace ah::sdk {
namespace {
SimScript g_script;
int g_loads = 0;
}  // namespace

SimScript& AudienceNetwork::Script() {
    return g_script;
}
int AudienceNetwork::LoadsStarted() {
    return g_loads;
}
void AudienceNetwork::CountLoad() {
    ++g_loads;
}
void AudienceNetwork::Reset() {
    g_script.Clear();
    g_loads = 0;
}

RewardedVideoAd::RewardedVideoAd(std::string placementId) : m_placementId(std::move(placementId)) {}

RewardedVideoAd::~RewardedVideoAd() {
    SimOverlay::Close(m_overlay);
}

void RewardedVideoAd::Register(SceneObject& owner) {
    m_owner = &owner;
    m_registered = true;
}

// An ad never registered has no owner to check and keeps listening until it is disposed; a
// registered one falls silent once its owner is gone.
bool RewardedVideoAd::Listening() const {
    return m_state != State::Disposed && (!m_registered || m_owner.IsAlive());
}

void RewardedVideoAd::Deliver(const std::function<void()>& handler) {
    if (Listening() && handler) handler();
}

void RewardedVideoAd::LoadAd() {
    // Once loading, loaded, showing or shown, further calls are ignored and not counted, so one
    // load cannot overlap another.
    if (m_state != State::Created && m_state != State::Failed) return;
    m_state = State::Loading;
    AudienceNetwork::CountLoad();
    const LoadAnswer answer = AudienceNetwork::Script().NextLoadAnswer();
    // The clock gets a weak reference, so a pending load does not keep alive an ad the game has
    // dropped; the state check then skips one disposed meanwhile.
    std::weak_ptr<RewardedVideoAd> weak = weak_from_this();
    SimClock::After(answer.seconds, [weak, answer] {
        auto self = weak.lock();
        if (!self || self->m_state != State::Loading) return;
        if (answer.fill) {
            self->m_state = State::Loaded;
            self->Deliver(self->RewardedVideoAdDidLoad);
        } else {
            self->m_state = State::Failed;
            if (self->Listening() && self->RewardedVideoAdDidFailWithError)
                self->RewardedVideoAdDidFailWithError(answer.error);
        }
    });
}

bool RewardedVideoAd::Show() {
    if (m_state != State::Loaded) {
        Log::Warning("Audience Network: rewarded video " + m_placementId +
                     " shown before it loaded");
        return false;
    }
    ShowPlan plan = AudienceNetwork::Script().TakeShow().value_or(ShowPlan{});
    if (plan.failToShow) {
        m_state = State::Failed;
        return false;
    }
    m_state = State::Showing;
    // A negative planned length falls back to the settings; 0 is taken as it is.
    const double length =
        plan.videoSeconds >= 0 ? plan.videoSeconds : SimSettings::Ads().videoSeconds;
    std::weak_ptr<RewardedVideoAd> weak = weak_from_this();

    OverlayLayout layout;
    layout.title = "Sponsored video";
    layout.subtitle = "Audience Network";
    layout.countdownSeconds = length;
    layout.buttons.push_back({"SdkOverlay_Close", "X", 400, 680, 110, 110, [weak] {
                                  if (auto self = weak.lock()) self->CloseVideo();
                              }});
    layout.buttons.push_back({"SdkOverlay_Learn", "Learn more", 0, -560, 520, 130, [weak] {
                                  if (auto self = weak.lock()) {
                                      auto ad = self;
                                      // The click is reported from a later clock step rather than
                                      // inside the button's own callback, and the strong copy
                                      // keeps the ad alive until then.
                                      SimClock::After(
                                          0, [ad] { ad->Deliver(ad->RewardedVideoAdDidClick); });
                                  }
                              }});
    m_overlay = SimOverlay::Show(layout);

    // The impression is logged as the video starts.
    for (int i = 0; i < plan.impressions; ++i)
        SimClock::After(0, [weak] {
            if (auto self = weak.lock())
                if (self->m_state == State::Showing)
                    self->Deliver(self->RewardedVideoAdWillLogImpression);
        });
    // The video's own timer keeps a showing ad alive, as the network's screen keeps it; the
    // timer goes with the engine, so nothing outlives it.
    m_endTimer = SimClock::After(length, [self = shared_from_this(), plan] {
        self->EndVideo(plan.validated, plan.destroyedWithoutClose);
    });
    return true;
}

void RewardedVideoAd::EndVideo(bool validated, bool destroyedWithoutClose) {
    if (m_state != State::Showing) return;
    // This timer has just fired, so clearing its id keeps CloseVideo from cancelling it.
    m_endTimer = 0;
    auto keep = shared_from_this();
    Deliver(validated ? RewardedVideoAdDidSucceed : RewardedVideoAdDidFail);
    if (destroyedWithoutClose) {
        m_state = State::Shown;
        SimOverlay::Close(m_overlay);
        Deliver(RewardedVideoAdActivityDestroyed);
        return;
    }
    // If the handler above disposed the ad, the state is no longer Showing and this call does
    // nothing.
    CloseVideo();
}

void RewardedVideoAd::CloseVideo() {
    if (m_state != State::Showing) return;
    auto keep = shared_from_this();
    if (m_endTimer) SimClock::Cancel(m_endTimer);
    m_endTimer = 0;
    // Leaving Showing makes a second call return at the top, so the close button and the video's
    // end lead to one close report.
    m_state = State::Shown;
    SimOverlay::Close(m_overlay);
    // The close reaches the game on the next pass of the main thread, as a tap on the real one.
    // The video's screen then goes away, which the network reports too.
    SimClock::After(0, [keep] {
        keep->Deliver(keep->RewardedVideoAdDidClose);
        keep->Deliver(keep->RewardedVideoAdActivityDestroyed);
    });
}

void RewardedVideoAd::Dispose() {
    // Cancelling the video's timer may drop the last other owner.
    auto keep = weak_from_this().lock();
    if (m_endTimer) SimClock::Cancel(m_endTimer);
    m_endTimer = 0;
    SimOverlay::Close(m_overlay);
    // From here Listening is false, so callbacks still queued on the clock reach no handler.
    m_state = State::Disposed;
}

}  // namespace ah::sdk
