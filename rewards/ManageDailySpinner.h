#pragma once
// The daily spin wheel: only what the server calls touch so far.
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

class ManageDailySpinner : public ah::SceneComponent {
    AH_COMPONENT(ManageDailySpinner)
public:
    /// The live instance.
    static inline ah::Ref<ManageDailySpinner> inst;
    /// The offer to shorten the wait with a video.
    ah::Ref<ah::SceneObject> Ads_Panel;
    ah::Ref<ah::Button> Spin_btn;
};
