#pragma once
// The AdMob interstitial manager. A persistent singleton on the ads object. This is its first,
// network-less form: nothing is ever loaded, so a show request loads its scene straight away.
#include <string>

#include "platform/engine/engine.h"

class AdmobManger : public ah::SceneComponent {
    AH_COMPONENT(AdmobManger)
public:
    /// The live instance.
    static inline ah::Ref<AdmobManger> inst;
    /// The interstitial unit id, copied from the remote configuration.
    static inline std::string IntertitialID;

    void OnCreated() override;
    /// An interstitial is loaded.
    bool IsLoaded() const;
    /// Shows the interstitial if one is loaded, then loads the scene with build index `sn`.
    void ShowIntetrtitial(int sn);
};
