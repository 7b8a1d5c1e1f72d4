#pragma once
// The Audience Network manager: rewarded videos (plain and "cpm") and interstitials. A
// persistent singleton on the ads object.
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/audience_network.h"

class FacebookAdsManager : public ah::SceneComponent {
    AH_COMPONENT(FacebookAdsManager)
public:
    /// The live instance.
    static inline ah::Ref<FacebookAdsManager> Inst;
    /// Placement ids, copied from the remote configuration before the ads object starts.
    static inline std::string InterstitialId;
    static inline std::string InterstitialId2;
    static inline std::string RewadedId = "YOUR_PLACEMENT_ID";
    static inline std::string RewadedId_cpm = "YOUR_PLACEMENT_ID";

    FacebookAdsManager();
    void OnCreated() override;
    void OnStarted() override;

    // --- rewarded videos ---
    std::shared_ptr<ah::sdk::RewardedVideoAd> rewardedVideoAd;
    /// A plain rewarded video is loaded and not yet shown. The end-of-run sequence reads it.
    bool VideoisLoaded = false;
    /// The plain video was closed normally.
    bool VideodidClose = false;
    std::shared_ptr<ah::sdk::RewardedVideoAd> rewardedVideoAd_cpm;
    bool VideoisLoaded_cpm = false;
    bool VideodidClose_cpm = false;
    /// The pending video request: level name, coins and reward key. Never cleared: a later
    /// request overwrites it.
    std::string levelname;
    int temp_Coins = 0;
    std::string Key;

    /// Creates and loads a new ad of the placement.
    void LoadRewardedVideo();
    void LoadRewardedVideo_cpm();
    /// Requests a plain rewarded video paying `str` for level `ln` and `c` coins.
    void ShowRewardedVideo(const std::string& str, const std::string& ln, int c);
    /// The same on the "cpm" placement.
    void ShowRewardedVideo_cpm(const std::string& str, const std::string& ln, int c);
    /// Pays the pending request.
    void Reward();
    /// A video of either placement is on screen and has not paid yet.
    bool VideoAwaitingReward() const { return !m_unpaid.expired(); }

    // --- interstitials ---
    /// An interstitial is loaded and not yet shown.
    bool Fullscre_isLoaded = false;
    /// Build index of the scene to load after the interstitial.
    int sceneNo = 0;
    /// Shows the interstitial, then loads scene `sn`.
    void ShowInterstitial(int sn);

    /// The fields of one rewarded placement.
    struct Placement;

private:
    void Load(const Placement& p);
    void ShowVideo();
    void ShowVideo_cpm();
    void Show(const Placement& p);

    // The ad that is on screen and owes its one reward (cleared at its first impression).
    std::weak_ptr<ah::sdk::RewardedVideoAd> m_unpaid;
};
