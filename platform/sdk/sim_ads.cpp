/*
 * Plays interstitials and banners for three simulated networks. A load takes its answer from the
 * network's script and posts it through SimClock; a show builds engine objects whose buttons post
 * further events the same way. Each posted callback looks at the ad's state again when it runs,
 * since the ad may have been closed, disposed or destroyed in between. Scripts, load counts and
 * the hold flag are shared by all ads, so they carry over from one ad to the next until
 * SimAds::Reset.
 */
#include "platform/sdk/sim_ads.h"

#include <array>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/sim_clock.h"
#include "platform/sdk/sim_overlay.h"
#include "platform/sdk/sim_settings.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace ah::sdk {
namespace {

// Must match the number of AdNetwork enumerators: their values index both arrays below without a
// bounds check, Airpush (2) taking the last slot.
constexpr size_t kNetworks = 3;
std::array<SimScript, kNetworks> g_scripts;
std::array<int, kNetworks> g_loads{};
bool g_hold = false;

size_t Index(AdNetwork n) {
    return static_cast<size_t>(n);
}

struct BannerShape {
    float width, height;
};

// Reference pixels of each size code (banner, medium rectangle, leaderboard).
bool ShapeOf(int sizeCode, BannerShape& out) {
    switch (sizeCode) {
        case BannerAd::kBanner:
            out = {800, 125};
            return true;
        case BannerAd::kMediumRectangle:
            out = {750, 625};
            return true;
        case BannerAd::kLeaderboard:
            out = {1080, 134};
            return true;
    }
    return false;
}

}  // namespace

// --- the networks ---------------------------------------------------------------------------

SimScript& SimAds::Script(AdNetwork network) {
    return g_scripts[Index(network)];
}

int SimAds::LoadsStarted(AdNetwork network) {
    return g_loads[Index(network)];
}

void SimAds::CountLoad(AdNetwork network) {
    ++g_loads[Index(network)];
}

// Matches the exact name BannerAd::Show gives its root canvas; the strip and its close button have
// longer names and are not counted.
int SimAds::BannersShowing() {
    int n = 0;
    for (SceneObject* o : Engine::Get().AllObjects())
        if (o->Name() == "SdkBanner" && !o->Parent()) ++n;
    return n;
}

void SimAds::Reset() {
    for (SimScript& s : g_scripts) s.Clear();
    g_loads.fill(0);
    g_hold = false;
}

// A load started while this is on gets no timer, so turning it off later does not answer that
// load. It is still counted, and it uses up no scripted answer.
void SimAds::HoldLoads(bool hold) {
    g_hold = hold;
}

const char* SimAds::Name(AdNetwork network) {
    switch (network) {
        case AdNetwork::AudienceNetwork:
            return "Audience Network";
        case AdNetwork::AdMob:
            return "AdMob";
        case AdNetwork::Airpush:
            return "Airpush";
    }
    return "";
}

// --- full-screen ads ------------------------------------------------------------------------

FullScreenAd::FullScreenAd(AdNetwork network, std::string unitId)
    : m_network(network), m_unitId(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() {
    SimOverlay::Close(m_overlay);
}

void FullScreenAd::Register(SceneObject& owner) {
    m_owner = &owner;
    m_registered = true;
}

// An ad that was never registered has no owner to lose, so only disposal silences it; a registered
// one also falls silent when its owner dies.
bool FullScreenAd::Listening() const {
    return m_state != State::Disposed && (!m_registered || m_owner.IsAlive());
}

void FullScreenAd::Deliver(const std::function<void()>& handler) {
    if (Listening() && handler) handler();
}

// The state moves to Loading before anything else, so a second call while waiting is neither
// counted nor given a scripted answer.
void FullScreenAd::Load() {
    if (m_state != State::Created && m_state != State::Failed) return;
    m_state = State::Loading;
    SimAds::CountLoad(m_network);
    if (g_hold) return;
    const LoadAnswer answer = g_scripts[Index(m_network)].NextLoadAnswer();
    // The timer holds the ad weakly: an ad its user drops while loading is freed, and the answer
    // then finds nothing to report to.
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    SimClock::After(answer.seconds, [weak, answer] {
        auto self = weak.lock();
        if (!self || self->m_state != State::Loading) return;
        if (answer.fill) {
            // The state is set before the handler runs, so a handler may call Show straight away,
            // or Load again after a failure.
            self->m_state = State::Loaded;
            self->Deliver(self->loaded);
        } else {
            self->m_state = State::Failed;
            if (self->Listening() && self->failed) self->failed(answer.error);
        }
    });
}

bool FullScreenAd::Show() {
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    // A scripted show plan is taken only when the ad is loaded; a request made too early leaves
    // the queue as it was. Of the plan, only failToShow matters here, and such a failure leaves
    // the ad Loaded.
    const bool loaded = m_state == State::Loaded;
    const ShowPlan plan =
        loaded ? SimAds::Script(m_network).TakeShow().value_or(ShowPlan{}) : ShowPlan{};
    if (!loaded || plan.failToShow) {
        if (m_network != AdNetwork::Airpush) return false;
        // Airpush takes every request and tells the game through its failure event; the ad
        // lives until it has told, even when the game has moved on to a new one.
        auto keep = shared_from_this();
        SimClock::After(0, [keep] {
            if (keep->Listening() && keep->failed) keep->failed("Ad is not ready");
        });
        return false;
    }
    m_state = State::Showing;
    // A deliberate ownership cycle that keeps the ad alive on screen even if the game drops it.
    // Close and Dispose break it; the button callbacks hold the ad weakly and add no owner.
    m_selfWhileShowing = shared_from_this();

    OverlayLayout spec;
    spec.title = "Advertisement";
    spec.subtitle = SimAds::Name(m_network);
    // Offsets are from the centre of the 960 by 1500 card: the button's right edge is at 400 + 55
    // = 455 of 480 and its top at 680 + 55 = 735 of 750.
    spec.buttons.push_back({"SdkOverlay_Close", "X", 400, 680, 110, 110, [weak] {
                                if (auto self = weak.lock()) self->Close();
                            }});
    spec.buttons.push_back({"SdkOverlay_Learn", "Learn more", 0, -560, 520, 130, [weak] {
                                SimClock::After(0, [weak] {
                                    auto self = weak.lock();
                                    if (!self || self->m_state != State::Showing) return;
                                    self->Deliver(self->clicked);
                                    self->Deliver(self->leftApplication);
                                });
                            }});
    m_overlay = SimOverlay::Show(spec);
    // The advert's screen covers the game's, which the game hears as going to the background.
    Engine::Get().SendAppPause(true);
    // Posted so that Show returns before the game hears of it; an ad closed or disposed by then
    // reports no opening.
    SimClock::After(0, [weak] {
        if (auto self = weak.lock())
            if (self->m_state == State::Showing) self->Deliver(self->opened);
    });
    return true;
}

void FullScreenAd::Close() {
    // Leaving Showing at once makes a second close do nothing, so the closing events are posted
    // once.
    if (m_state != State::Showing) return;
    auto keep = shared_from_this();
    m_state = State::Shown;
    SimOverlay::Close(m_overlay);
    // The close reaches the game on the next pass of the main thread; then the advert's screen
    // goes away, which the Audience Network reports too.
    SimClock::After(0, [keep] {
        // Both come from the closing screen: freeing the ad in the first does not stop the
        // second.
        if (!keep->Listening()) return;
        // Copied before either runs, so a first handler that disposes the ad or replaces its
        // handlers cannot change the second call.
        const auto closed = keep->closed;
        const auto destroyed = keep->activityDestroyed;
        Engine::Get().SendAppPause(false);
        if (closed) closed();
        // The owner is checked again because the closed handler may have destroyed it.
        if (destroyed && (!keep->m_registered || keep->m_owner.IsAlive())) destroyed();
    });
    m_selfWhileShowing.reset();
}

void FullScreenAd::Dispose() {
    // Disposing of a showing ad skips Close and its posted callback, so the pause sent by Show is
    // ended here.
    if (m_state == State::Showing && Engine::Exists()) Engine::Get().SendAppPause(false);
    SimOverlay::Close(m_overlay);
    m_state = State::Disposed;
    // Comes last because it may drop the final reference and free this ad.
    m_selfWhileShowing.reset();
}

// --- banners --------------------------------------------------------------------------------

BannerAd::BannerAd(AdNetwork network, std::string unitId)
    : m_network(network), m_unitId(std::move(unitId)) {}

BannerAd::~BannerAd() {
    if (SceneObject* strip = m_strip.Get(); strip && Engine::Exists()) Engine::Get().Destroy(strip);
}

void BannerAd::Load(int sizeCode) {
    // A failed load clears m_loading, so the banner can be loaded again; a loaded one cannot.
    if (m_destroyed || m_loading || m_loaded) return;
    m_sizeCode = sizeCode;
    m_loading = true;
    SimAds::CountLoad(m_network);
    if (g_hold) return;
    LoadAnswer answer = g_scripts[Index(m_network)].NextLoadAnswer();
    BannerShape shape{};
    // An unknown size replaces the answer already taken from the script, and fails on the next
    // pass because its delay is 0.
    if (!ShapeOf(sizeCode, shape))
        answer = {false, "Invalid banner size " + std::to_string(sizeCode), 0};
    std::weak_ptr<BannerAd> weak = weak_from_this();
    SimClock::After(answer.seconds, [weak, answer] {
        auto self = weak.lock();
        if (!self || self->m_destroyed) return;
        self->m_loading = false;
        if (answer.fill) {
            self->m_loaded = true;
            if (self->loaded) self->loaded();
        } else if (self->failed) {
            self->failed(answer.error);
        }
    });
}

bool BannerAd::Show(int position) {
    BannerShape shape{};
    if (m_destroyed || !m_loaded || m_shownOnce || position < 0 || position > 5 ||
        !ShapeOf(m_sizeCode, shape))
        return false;
    // Stays set after the banner is closed, so the same object cannot come back on screen.
    m_shownOnce = true;
    // Positions run row by row, three to a row. The screen is 1080 by 1920 around a centre origin,
    // so kBanner (800 by 125) at 0 gets x = -540 + 400 = -140 and y = 960 - 62.5 = 897.5; at 5 it
    // gets 140 and -897.5.
    const bool top = position < 3;
    const int column = position % 3;
    const float x = column == 0 ? -540 + shape.width / 2 : column == 2 ? 540 - shape.width / 2 : 0;
    const float y = top ? 960 - shape.height / 2 : -960 + shape.height / 2;

    SceneObject* root = UiCanvas("SdkBanner", SimOverlay::kSortingOrder);
    Engine::Get().KeepAcrossScenes(root);
    std::weak_ptr<BannerAd> weak = weak_from_this();
    SceneObject* strip = UiButton(
        root, "SdkBanner_Strip", {x, y}, {shape.width, shape.height},
        Sprite{"box", Color::Rgb8(250, 250, 252), ""},
        std::string("Ad \u00b7 ") + SimAds::Name(m_network) + " \u00b7 Learn more",
        [weak] {
            SimClock::After(0, [weak] {
                auto self = weak.lock();
                if (!self || self->m_destroyed) return;
                if (self->clicked) self->clicked();
                if (self->leftApplication) self->leftApplication();
            });
        },
        Color::Rgb8(40, 40, 48));
    // 60 percent of the strip's height, at most 80: 75 for kBanner (125 high), 80 for
    // kMediumRectangle (625 high).
    const float closeSize = std::min(shape.height * 0.6f, 80.0f);
    UiButton(
        strip, "SdkBanner_Close",
        {shape.width / 2 - closeSize / 2 - 8, shape.height / 2 - closeSize / 2 - 8},
        {closeSize, closeSize}, Sprite{"circle", Color::Rgb8(200, 200, 206), "x"}, "",
        [weak] {
            auto self = weak.lock();
            if (!self || self->m_destroyed) return;
            if (SceneObject* s = self->m_strip.Get()) Engine::Get().Destroy(s);
            // Cleared at once so IsShowing turns false now, while the closed event waits for the
            // next pass.
            self->m_strip = {};
            SimClock::After(0, [weak] {
                auto me = weak.lock();
                if (me && !me->m_destroyed && me->closed) me->closed();
            });
        },
        Color::Rgb8(40, 40, 48));
    // Holds the canvas root rather than the strip button, so removing it takes the whole banner
    // away.
    m_strip = root;
    return true;
}

void BannerAd::Destroy() {
    // Set first: the posted callbacks test this flag and stay silent from here on.
    m_destroyed = true;
    if (SceneObject* strip = m_strip.Get()) Engine::Get().Destroy(strip);
    m_strip = {};
}

}  // namespace ah::sdk
