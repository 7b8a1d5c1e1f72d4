#pragma once
// The Airpush full-screen advert manager. A persistent singleton on the ads object. This is its
// first, network-less form: it keeps the call sequence and the log lines, nothing appears.
#include "platform/engine/engine.h"

class AirPush : public ah::SceneComponent {
    AH_COMPONENT(AirPush)
public:
    /// The live instance.
    static inline ah::Ref<AirPush> inst;

    void OnCreated() override;
    void OnStarted() override;
    void LoadInterstitial();
    /// Shows the current advert (the network decides whether it can), then loads a fresh one.
    void ShowInterstitial();
};
