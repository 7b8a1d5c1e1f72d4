/*
 * Shows rewarded videos from one zone and pays for those watched to the end. ShowAd stores the
 * request and starts the video; the result callback then calls Reward, which hands the stored key,
 * level and coins to Reward_Dispatch. A single set of fields holds the request, so a later one
 * overwrites it.
 */
#include "ads/VidoraAdsManager.h"

#include "ads/RewardDispatch.h"
#include "platform/engine/log.h"
#include "platform/sdk/vidora.h"

using ah::sdk::Vidora;

void VidoraAdsManager::OnCreated() {
    if (inst && inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    inst = this;
    ah::KeepAcrossScenes(&Object());
    // Only the surviving instance gets here, so a duplicate does not initialize the network again.
    Vidora::Initialize(gameID, test);
}

bool VidoraAdsManager::IsLoded(const std::string& zone) const {
    return Vidora::IsReady(zone);
}

void VidoraAdsManager::ShowAd(const std::string& str, const std::string& ln, int c) {
    ah::Log::Info("Show Vidora Ads");
    // Returns before touching the panel, the flag or the stored request.
    if (!IsLoded("rewardedVideo")) return;
    SetCanvasPanel(&UiManager::Lodding_Panel, false);
    m_showing = true;
    ah::Ref<VidoraAdsManager> self = this;
    // The network gives one result per show; the flag keeps it to one reward all the same.
    Vidora::Show("rewardedVideo", [self](Vidora::ShowResult result) {
        VidoraAdsManager* m = self.Get();
        // Read before the flag is cleared. It is false when the manager is gone, which is why the
        // Finished case can use m without another null test.
        const bool owed = m && m->m_showing;
        if (m) m->m_showing = false;
        switch (result) {
            case Vidora::ShowResult::Failed:
                ah::Log::Info("I swear this has never happened to me before");
                break;
            case Vidora::ShowResult::Skipped:
                ah::Log::Info("Ad skipped. Son, I am dissapointed in you");
                break;
            case Vidora::ShowResult::Finished:
                ah::Log::Info("Ad Finished. Rewarding player...");
                if (owed) m->Reward();
                break;
        }
    });
    levelname = ln;
    temp_Coins = c;
    Key = str;
}

void VidoraAdsManager::Reward() {
    // Level "L3" gives the game name "DD_L3", without the " + Reward" ending that
    // FacebookAdsManager adds.
    Reward_Dispatch(Key, "DD_" + levelname, temp_Coins);
}
