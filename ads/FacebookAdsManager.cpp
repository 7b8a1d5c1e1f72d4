#include "ads/FacebookAdsManager.h"

#include "platform/engine/log.h"
#include "screens/UiManager.h"

namespace {
void HideLoadingPanel() {
    ah::SceneObject* canvas = ah::Find("Canvas");
    UiManager* ui = canvas ? canvas->GetComponent<UiManager>() : nullptr;
    if (ui && ui->Lodding_Panel) ui->Lodding_Panel->SetActive(false);
}
}  // namespace

void FacebookAdsManager::OnCreated() {
    if (Inst && Inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    Inst = this;
    ah::KeepAcrossScenes(&Object());
}

void FacebookAdsManager::ShowRewardedVideo(const std::string& str, const std::string& ln, int c) {
    if (!VideoisLoaded) {
        HideLoadingPanel();
        ah::Log::Info("RewardedVideo not loaded: request \"" + str + "\" dropped");
        return;
    }
    temp_Coins = c;
    levelname = ln;
    Key = str;
    VideoisLoaded = false;
}

void FacebookAdsManager::ShowRewardedVideo_cpm(const std::string& str, const std::string& ln,
                                               int c) {
    if (!VideoisLoaded_cpm) {
        ah::Log::Info("RewardedVideo cpm not loaded: request \"" + str + "\" dropped");
        return;
    }
    temp_Coins = c;
    levelname = ln;
    Key = str;
    VideoisLoaded_cpm = false;
}

void FacebookAdsManager::ShowInterstitial(int sn) {
    // Whether or not an advert could be shown, the player goes on to the scene.
    if (Fullscre_isLoaded) {
        sceneNo = sn;
        Fullscre_isLoaded = false;
        ah::Log::Info("Interstitial ad shown.");
    } else {
        ah::Log::Info("Interstitial ad not loaded.");
    }
    ah::Engine::Get().LoadScene(sn);
}
