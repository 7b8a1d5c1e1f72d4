#pragma once
// The AdMob manager: an interstitial kept loaded (a failed load retries after 10 s) and shown
// between a fade and a scene load, and a banner at the top of the screen on request. A
// persistent singleton on the ads object.
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/sim_ads.h"

class AdmobManger : public ah::SceneComponent {
    AH_COMPONENT(AdmobManger)
public:
    /// The live instance.
    static inline ah::Ref<AdmobManger> inst;
    /// The interstitial unit id: the network's test unit until the configuration sets it.
    static inline std::string IntertitialID = "ca-app-pub-3940256099942544/1033173712";
    /// The banner unit id: the network's test banner unit; nothing configures it.
    static inline std::string BannerID = "ca-app-pub-3940256099942544/6300978111";

    std::shared_ptr<ah::sdk::FullScreenAd> interstitial;
    std::shared_ptr<ah::sdk::BannerAd> bannerView;

    AdmobManger();

    void OnCreated() override;
    void OnStarted() override;

    void RequestInterstitial();
    /// An interstitial is loaded.
    bool IsLoaded() const;
    /// Not loaded: loads scene `sn` at once. Loaded: the loading cover for 0.5 s, then the
    /// interstitial, then scene `sn`.
    void ShowIntetrtitial(int sn);
    /// Retries the interstitial after 3 s, then every 5 s, until one loads.
    void ReloadInterstrial();
    void ShowBanner();
    void DestroyBanner();

private:
    ah::StepRoutine ShowAfterCover(int sn);
};
