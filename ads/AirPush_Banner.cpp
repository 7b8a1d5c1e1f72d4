/*
 * Ties one static banner to the lifetime of the components that load it. Start calls LoadBanner,
 * the loaded event leads to ShowBanner, and a close or failure leads back to LoadBanner. apBanner
 * holds the banner for everyone, while m_mine remembers which one this component created, so that
 * removal takes down only its own.
 */
#include "ads/AirPush_Banner.h"

#include "platform/engine/log.h"

using ah::Log;
using ah::sdk::BannerAd;

void AirPush_Banner::OnStarted() {
    LoadBanner();
}

void AirPush_Banner::LoadBanner() {
    auto banner = std::make_shared<BannerAd>(ah::sdk::AdNetwork::Airpush, "");
    // The replaced banner goes off the screen with its last owner's reference.
    if (apBanner) apBanner->Destroy();
    apBanner = banner;
    // Set together with apBanner so that OnRemoved can compare the two; it is weak so that this
    // component does not prolong the banner's life.
    m_mine = banner;
    ah::Ref<AirPush_Banner> self = this;
    banner->loaded = [self] {
        Log::Info("OnBannerLoaded received");
        // ShowBanner works on whatever apBanner holds at that moment, not on the banner that
        // raised the event.
        if (AirPush_Banner* m = self.Get()) m->ShowBanner();
    };
    banner->closed = [self] {
        Log::Info("OnBannerClosed received");
        if (AirPush_Banner* m = self.Get()) m->LoadBanner();
    };
    banner->failed = [self](const std::string& /*reason*/) {
        Log::Info("OnBannerFailed received");
        if (AirPush_Banner* m = self.Get()) m->LoadBanner();
    };
    banner->clicked = [] { Log::Info("OnBannerClicked received"); };
    banner->leftApplication = [] { Log::Info("OnLeaveApplication received"); };
    Log::Info("LoadBanner");
    banner->Load(BannerAd::kLeaderboard);
}

void AirPush_Banner::ShowBanner() {
    Log::Info("ShowBanner");
    if (apBanner) apBanner->Show(BannerAd::kTopCentre);
}

void AirPush_Banner::DestroyBanner() {
    Log::Info("DestroyBanner");
    if (apBanner) apBanner->Destroy();
}

// Suppose component A loads X and then B loads Y. Removing A finds that its banner is not Y and
// leaves Y up; removing B finds a match and destroys Y.
void AirPush_Banner::OnRemoved() {
    // A banner that another live component loaded since is that component's to keep.
    if (apBanner && m_mine.lock() != apBanner) {
        Log::Info("DestroyBanner skipped: another banner component owns the banner");
        return;
    }
    // Also reached when no banner was ever loaded; DestroyBanner then only logs.
    DestroyBanner();
}
