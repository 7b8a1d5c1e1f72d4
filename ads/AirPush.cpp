#include "ads/AirPush.h"

#include "platform/engine/log.h"

void AirPush::OnCreated() {
    if (inst && inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    inst = this;
    ah::KeepAcrossScenes(&Object());
}

void AirPush::OnStarted() {
    LoadInterstitial();
}

void AirPush::LoadInterstitial() {
    ah::Log::Info("LoadInterstitial");
}

void AirPush::ShowInterstitial() {
    ah::Log::Info("ShowInterstitial");
    LoadInterstitial();
}
