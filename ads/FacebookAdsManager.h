#pragma once
// The Audience Network manager: rewarded videos (plain and "cpm") and interstitials. A
// persistent singleton on the ads object. This is its first, network-less form: nothing ever
// loads, so every request takes the not-loaded path; the flags can be set by whoever simulates
// the network.
#include <string>

#include "platform/engine/engine.h"

class FacebookAdsManager : public ah::SceneComponent {
    AH_COMPONENT(FacebookAdsManager)
public:
    /// The live instance.
    static inline ah::Ref<FacebookAdsManager> Inst;
    /// Placement ids, copied from the remote configuration before the ads object starts.
    static inline std::string InterstitialId;
    static inline std::string InterstitialId2;
    static inline std::string RewadedId;
    static inline std::string RewadedId_cpm;

    /// A plain rewarded video is loaded and not yet shown.
    bool VideoisLoaded = false;
    /// A "cpm" rewarded video is loaded and not yet shown.
    bool VideoisLoaded_cpm = false;
    /// An interstitial is loaded and not yet shown.
    bool Fullscre_isLoaded = false;
    /// The pending video request: level name, coins and reward key.
    std::string levelname;
    int temp_Coins = 0;
    std::string Key;
    /// Build index of the scene to load after the interstitial.
    int sceneNo = 0;

    void OnCreated() override;

    /// Requests a plain rewarded video paying `str` for level `ln` and `c` coins.
    void ShowRewardedVideo(const std::string& str, const std::string& ln, int c);
    /// The same on the "cpm" placement.
    void ShowRewardedVideo_cpm(const std::string& str, const std::string& ln, int c);
    /// Shows the interstitial, then loads scene `sn`.
    void ShowInterstitial(int sn);
};
