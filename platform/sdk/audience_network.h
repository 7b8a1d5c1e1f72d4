#pragma once
// The Audience Network's rewarded video, simulated: an ad object per placement that loads (it
// takes time and may not fill), shows a full-screen video with a countdown and a close button,
// and reports eight events, in the network's order, on the main thread: did load or did fail
// with error; will log impression when the video starts; did click; did succeed or did fail
// (the network's server check of the reward) when it ends; did close; activity destroyed when
// the video's screen goes away without a close.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/sdk/sim_script.h"

namespace ah::sdk {

class RewardedVideoAd : public std::enable_shared_from_this<RewardedVideoAd> {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, Shown, Disposed };

    /// Create through std::make_shared: a showing ad keeps itself alive until it closes.
    explicit RewardedVideoAd(std::string placementId);
    ~RewardedVideoAd();
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    const std::string& PlacementId() const { return m_placementId; }
    State GetState() const { return m_state; }

    /// Ties the ad to an object: once that object is gone, no event is delivered.
    void Register(SceneObject& owner);

    std::function<void()> RewardedVideoAdDidLoad;
    std::function<void(const std::string& error)> RewardedVideoAdDidFailWithError;
    std::function<void()> RewardedVideoAdWillLogImpression;
    std::function<void()> RewardedVideoAdDidClick;
    std::function<void()> RewardedVideoAdDidSucceed;
    std::function<void()> RewardedVideoAdDidFail;
    std::function<void()> RewardedVideoAdDidClose;
    std::function<void()> RewardedVideoAdActivityDestroyed;

    /// Starts a load; its answer comes after the load time. Ignored unless new or failed.
    void LoadAd();
    /// Shows a loaded ad. False (and nothing shown) when it is not loaded.
    bool Show();
    /// Loaded and not yet shown.
    bool IsValid() const { return m_state == State::Loaded; }
    /// Frees the ad: no later event arrives, a showing video is taken off the screen.
    void Dispose();

private:
    bool Listening() const;
    void Deliver(const std::function<void()>& handler);
    void EndVideo(bool validated, bool destroyedWithoutClose);
    void CloseVideo();

    std::string m_placementId;
    State m_state = State::Created;
    Ref<SceneObject> m_owner;
    bool m_registered = false;
    Ref<SceneObject> m_overlay;
    uint64_t m_endTimer = 0;
};

/// The network as a whole: what tests script and read.
class AudienceNetwork {
public:
    /// Answers for the next loads and shows, whatever the placement.
    static SimScript& Script();
    /// Loads started since the last Reset.
    static int LoadsStarted();
    static void Reset();

private:
    friend class RewardedVideoAd;
    static void CountLoad();
};

}  // namespace ah::sdk
