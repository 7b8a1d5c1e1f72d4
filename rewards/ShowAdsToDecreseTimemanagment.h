#pragma once
// The offer panel of the spin wheel's wait-shortening videos: the remaining daily allowance, the
// message once it is spent, and the rule that refills it at sign-in.
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

class ShowAdsToDecreseTimemanagment : public ah::SceneComponent {
    AH_COMPONENT(ShowAdsToDecreseTimemanagment)
public:
    /// Remaining videos.
    ah::Ref<ah::Text> ShowCounter;
    /// Shown once the allowance is spent.
    ah::Ref<ah::Text> Message;
    /// The video button.
    ah::Ref<ah::Button> Ads_btn;

    /// Remaining videos in the current period, stored as decimal text under "UserAdsSpinner".
    /// Empty (before the first refill) or unreadable text reads as 0.
    static int SpinnerSkipTime();
    static void SetSpinnerSkipTime(int value);

    /// True when the allowance may be refilled now: the first time, or once at least 12 hours
    /// of server time have passed since the last refill (whose time it then stores).
    static bool dayCheck();

    void OnActivated() override;
};
