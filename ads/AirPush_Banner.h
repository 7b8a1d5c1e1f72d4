#pragma once
// An Airpush banner where a scene wants one: loaded as a leaderboard when the component starts,
// shown at the top centre once loaded, reloaded when it closes or fails. The banner object is
// shared by every AirPush_Banner: the last one to load owns it.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/sdk/sim_ads.h"

class AirPush_Banner : public ah::SceneComponent {
    AH_COMPONENT(AirPush_Banner)
public:
    static inline std::shared_ptr<ah::sdk::BannerAd> apBanner;

    void OnStarted() override;
    void OnRemoved() override;

    void LoadBanner();
    void ShowBanner();
    void DestroyBanner();

private:
    /// The banner this component loaded, while it is still the shared one.
    std::weak_ptr<ah::sdk::BannerAd> m_mine;
};
