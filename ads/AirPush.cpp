/*
 * Keeps a full-screen ad on request by chaining loads: start, close, failure and show all end in
 * LoadInterstitial, which builds a new object, wires its handlers and overwrites the static
 * apInterstitial. Showing also depends on InterstitialMayShow. The first instance claims inst and
 * later ones destroy their objects, so one component drives the chain.
 */
#include "ads/AirPush.h"

#include "ads/InterstitialMoment.h"
#include "platform/engine/log.h"

using ah::Log;

void AirPush::OnCreated() {
    if (inst && inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    inst = this;
    ah::KeepAcrossScenes(&Object());
}

void AirPush::OnStarted() {
    // A duplicate must not load, since it would overwrite the static ad that the live instance is
    // using.
    if (inst.Get() != this) return;
    LoadInterstitial();
}

void AirPush::LoadInterstitial() {
    auto ad = std::make_shared<ah::sdk::FullScreenAd>(ah::sdk::AdNetwork::Airpush, "");
    apInterstitial = ad;
    ad->Register(Object());
    ah::Ref<AirPush> self = this;
    ad->loaded = [] { Log::Info("OnInterstitialLoaded received"); };
    ad->closed = [self] {
        Log::Info("OnInterstitialClosed received");
        // The reference is tested because the ad's events can outlast this component.
        if (AirPush* m = self.Get()) m->LoadInterstitial();
    };
    ad->clicked = [] { Log::Info("OnInterstitialClicked received"); };
    ad->failed = [self](const std::string& /*reason*/) {
        Log::Info("OnInterstitialFailed received");
        if (AirPush* m = self.Get()) m->LoadInterstitial();
    };
    ad->opened = [] { Log::Info("OnInterstitialOpened received"); };
    ad->leftApplication = [] { Log::Info("OnLeaveApplication received"); };
    Log::Info("LoadInterstitial");
    ad->Load();
}

void AirPush::ShowInterstitial() {
    Log::Info("ShowInterstitial");
    // When the moment is refused nothing is shown, yet the load below still replaces the current
    // ad.
    if (apInterstitial && InterstitialMayShow()) apInterstitial->Show();
    // A fresh object loads while the shown one is on screen; the shown one's close loads again.
    LoadInterstitial();
}
