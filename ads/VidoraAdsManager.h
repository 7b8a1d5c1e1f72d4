#pragma once
// The Vidora rewarded-video manager. A persistent singleton on the ads object.
#include <string>

#include "platform/engine/engine.h"

class VidoraAdsManager : public ah::SceneComponent {
    AH_COMPONENT(VidoraAdsManager)
public:
    /// The live instance.
    static inline ah::Ref<VidoraAdsManager> inst;
    /// The network's game identifier (a build setting until the configuration sets it).
    static inline std::string gameID;
    /// The network's test mode, set in the scene.
    bool test = false;
    /// The pending video request. Never cleared: a later request overwrites it.
    std::string levelname;
    int temp_Coins = 0;
    std::string Key;

    void OnCreated() override;
    /// The network has a video ready for placement `zone`.
    bool IsLoded(const std::string& zone) const;
    /// Requests a video paying `str` for level `ln` and `c` coins.
    void ShowAd(const std::string& str, const std::string& ln, int c);
    /// Pays the pending request.
    void Reward();
    /// A video is on screen and its result has not come yet.
    bool VideoAwaitingReward() const { return m_showing; }

private:
    bool m_showing = false;
};
