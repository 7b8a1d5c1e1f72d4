#pragma once
// The interstitial and banner adverts of the simulated networks (Audience Network, AdMob and
// Airpush). One full-screen ad object and one banner object serve all three; each network raises
// only the events its package has, under the names the managers give their handlers:
//   Audience Network interstitial: loaded, failed, opened (will log impression), clicked,
//     closed, activity destroyed (after every close: the advert's screen goes away);
//   AdMob interstitial: loaded, failed, opened (opening), clicked (leaving application), closed;
//   Airpush full-screen ad: loaded, failed, opened (showed), clicked, left application, closed.
// A full-screen ad shows as a SimOverlay card with a close button and a "Learn more" button.
// Loads follow the [ads] settings and the network's SimScript; events arrive through SimClock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/sdk/sim_script.h"

namespace ah::sdk {

enum class AdNetwork { AudienceNetwork, AdMob, Airpush };

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, Shown, Disposed };

    /// Create through std::make_shared: a showing ad keeps itself alive until it closes.
    FullScreenAd(AdNetwork network, std::string unitId);
    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdNetwork Network() const { return m_network; }
    const std::string& UnitId() const { return m_unitId; }
    State GetState() const { return m_state; }
    /// Ties the ad to an object: once that object is gone, no event is delivered.
    void Register(SceneObject& owner);

    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void()> opened;
    std::function<void()> clicked;
    std::function<void()> leftApplication;
    std::function<void()> closed;
    std::function<void()> activityDestroyed;

    /// Starts a load; its answer comes after the load time. Ignored unless new or failed.
    void Load();
    /// Loaded and not yet shown.
    bool IsLoaded() const { return m_state == State::Loaded; }
    /// Shows a loaded ad; true when it went on screen. Airpush takes the request whatever the
    /// state and answers a not-loaded one with a failure; the others refuse it.
    bool Show();
    /// No later event arrives; a showing ad is taken off the screen.
    void Dispose();

private:
    bool Listening() const;
    void Deliver(const std::function<void()>& handler);
    void Close();

    AdNetwork m_network;
    std::string m_unitId;
    State m_state = State::Created;
    Ref<SceneObject> m_owner;
    bool m_registered = false;
    Ref<SceneObject> m_overlay;
    std::shared_ptr<FullScreenAd> m_selfWhileShowing;
};

/// A banner strip drawn above every canvas once it is shown, with its own close button.
class BannerAd : public std::enable_shared_from_this<BannerAd> {
public:
    /// Airpush's size codes; AdMob's standard banner is kBanner.
    static constexpr int kBanner = 1, kMediumRectangle = 2, kLeaderboard = 3;
    /// Positions: 0 top-left, 1 top-centre, 2 top-right, 3 bottom-left, 4 bottom-centre,
    /// 5 bottom-right.
    static constexpr int kTopCentre = 1;

    BannerAd(AdNetwork network, std::string unitId);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void()> clicked;
    std::function<void()> closed;
    std::function<void()> leftApplication;

    /// Loads a banner of `sizeCode`; an unknown code fails the load.
    void Load(int sizeCode);
    bool IsLoaded() const { return m_loaded; }
    /// Puts a loaded banner on screen at `position`; a banner object is shown at most once.
    bool Show(int position);
    bool IsShowing() const { return m_strip.IsAlive(); }
    /// Takes it off the screen for good; no later event arrives.
    void Destroy();
    bool IsDestroyed() const { return m_destroyed; }

private:
    AdNetwork m_network;
    std::string m_unitId;
    int m_sizeCode = 0;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_shownOnce = false;
    bool m_destroyed = false;
    Ref<SceneObject> m_strip;
};

/// The networks as a whole: what tests script and read.
class SimAds {
public:
    /// Answers for the next loads and shows of `network`'s interstitials and banners.
    static SimScript& Script(AdNetwork network);
    /// Full-screen and banner loads started since the last Reset.
    static int LoadsStarted(AdNetwork network);
    /// Banners on screen now.
    static int BannersShowing();
    /// While on, loads of these networks never answer (a test that does not look at adverts).
    static void HoldLoads(bool hold);
    static void Reset();
    static const char* Name(AdNetwork network);

private:
    friend class FullScreenAd;
    friend class BannerAd;
    static void CountLoad(AdNetwork network);
};

}  // namespace ah::sdk
