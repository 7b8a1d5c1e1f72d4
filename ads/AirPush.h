#pragma once
// The Airpush full-screen advert manager: a fresh ad object after every show, close or failure
// (failures retry at once), and a show request that goes to the current object whether or not it
// has loaded. A persistent singleton on the ads object.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/sdk/sim_ads.h"

class AirPush : public ah::SceneComponent {
    AH_COMPONENT(AirPush)
public:
    /// The live instance.
    static inline ah::Ref<AirPush> inst;
    /// The current full-screen ad; replaced by every load.
    static inline std::shared_ptr<ah::sdk::FullScreenAd> apInterstitial;

    void OnCreated() override;
    void OnStarted() override;
    void LoadInterstitial();
    /// Shows the current advert (the network decides whether it can), then loads a fresh one.
    void ShowInterstitial();
};
