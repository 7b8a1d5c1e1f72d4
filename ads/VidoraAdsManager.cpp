#include "ads/VidoraAdsManager.h"

#include "platform/engine/log.h"

void VidoraAdsManager::OnCreated() {
    if (inst && inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    inst = this;
    ah::KeepAcrossScenes(&Object());
}

bool VidoraAdsManager::IsLoded(const std::string& /*zone*/) const {
    return false;
}

void VidoraAdsManager::ShowAd(const std::string& str, const std::string& ln, int c) {
    ah::Log::Info("Show Vidora Ads");
    if (!IsLoded("rewardedVideo")) {
        ah::Log::Info("Vidora video not ready: request \"" + str + "\" dropped");
        return;
    }
    levelname = ln;
    temp_Coins = c;
    Key = str;
}
