/*
 * Keeps one interstitial requested across scene changes and moves it along through callbacks:
 * start asks for an ad, a failure schedules another request, and a close asks for the successor.
 * ShowIntetrtitial goes to the next scene directly or by way of the ShowAfterCover routine,
 * depending on IsLoaded. The banner has its own object and callbacks and takes no part in that
 * cycle. Interstitial callbacks that need the manager hold it through an ah::Ref and test it
 * first, because an answer can arrive after the component is gone.
 */
#include "ads/AdmobManger.h"

#include "ads/RewardDispatch.h"
#include "platform/engine/log.h"
#include "screens/UiManager.h"

using ah::Log;
using ah::sdk::AdNetwork;

AdmobManger::AdmobManger() {
    // Schedule, ScheduleRepeating and CancelScheduled find the method by this string, so their
    // calls below must use the same spelling.
    Schedulable("RequestInterstitial", &AdmobManger::RequestInterstitial);
}

void AdmobManger::OnCreated() {
    // A second copy, for example from a scene that contains the ads object and loads again,
    // destroys its own object and leaves inst on the first.
    if (inst && inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    inst = this;
    ah::KeepAcrossScenes(&Object());
}

void AdmobManger::OnStarted() {
    // Keeps a duplicate, which never became inst, from requesting an ad of its own.
    if (inst.Get() != this) return;
    RequestInterstitial();
}

void AdmobManger::RequestInterstitial() {
    auto ad = std::make_shared<ah::sdk::FullScreenAd>(AdNetwork::AdMob, IntertitialID);
    // The member changes before Load runs, so IsLoaded already answers for this request when its
    // callbacks arrive.
    interstitial = ad;
    ad->Register(Object());
    ah::Ref<AdmobManger> self = this;
    ad->loaded = [self] {
        Log::Info("HandleAdLoaded event received");
        if (AdmobManger* m = self.Get()) m->CancelScheduled("RequestInterstitial");
    };
    ad->failed = [self](const std::string& message) {
        Log::Info("HandleFailedToReceiveAd event received with message: " + message);
        AdmobManger* m = self.Get();
        // By the time a failure arrives the member may hold another ad that did load; then no
        // retry is needed.
        if (m && !m->IsLoaded()) m->Schedule("RequestInterstitial", 10);
    };
    ad->opened = [] { Log::Info("HandleAdOpened event received"); };
    ad->closed = [self] {
        Log::Info("HandleAdClosed event received");
        if (AdmobManger* m = self.Get()) m->RequestInterstitial();
    };
    ad->leftApplication = [] { Log::Info("HandleAdLeavingApplication event received"); };
    ad->Load();
}

bool AdmobManger::IsLoaded() const {
    return interstitial && interstitial->IsLoaded();
}

void AdmobManger::ReloadInterstrial() {
    ScheduleRepeating("RequestInterstitial", 3, 5);
}

void AdmobManger::ShowIntetrtitial(int sn) {
    if (!IsLoaded()) {
        ah::Engine::Get().LoadScene(sn);
        return;
    }
    SetCanvasPanel(&UiManager::Lodding_Panel, true);
    StartRoutine(ShowAfterCover(sn));
}

ah::StepRoutine AdmobManger::ShowAfterCover(int sn) {
    co_await ah::Wait(0.5);
    // The cover comes down before the scene changes, because SetCanvasPanel reaches only the
    // panels of the scene on screen.
    SetCanvasPanel(&UiManager::Lodding_Panel, false);
    // The pointer is tested again because half a second has passed since IsLoaded was checked.
    if (interstitial) interstitial->Show();
    ah::Engine::Get().LoadScene(sn);
}

void AdmobManger::ShowBanner() {
    // A banner that is already up is replaced, as a fresh request replaces it on the network.
    if (bannerView) bannerView->Destroy();
    auto banner = std::make_shared<ah::sdk::BannerAd>(AdNetwork::AdMob, BannerID);
    bannerView = banner;
    // The handler is stored inside the banner, so capturing the shared_ptr would make the banner
    // own itself and never be freed.
    std::weak_ptr<ah::sdk::BannerAd> weak = banner;
    // AdMob puts a banner on screen, at the top, as soon as it loads.
    banner->loaded = [weak] {
        if (auto b = weak.lock()) b->Show(ah::sdk::BannerAd::kTopCentre);
    };
    banner->failed = [](const std::string& message) {
        Log::Info("AdMob banner failed to load: " + message);
    };
    banner->Load(ah::sdk::BannerAd::kBanner);
}

void AdmobManger::DestroyBanner() {
    if (bannerView) bannerView->Destroy();
}
