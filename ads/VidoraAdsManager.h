#pragma once
// The Vidora rewarded-video manager. A persistent singleton on the ads object. This is its
// first, network-less form: no placement is ever ready, so every request is dropped.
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
    /// The pending video request.
    std::string levelname;
    int temp_Coins = 0;
    std::string Key;

    void OnCreated() override;
    /// The network has a video ready for placement `zone`.
    bool IsLoded(const std::string& zone) const;
    /// Requests a video paying `str` for level `ln` and `c` coins.
    void ShowAd(const std::string& str, const std::string& ln, int c);
};
