#pragma once
// The hub's side of the daily spin wheel: the countdown to the next spin on the server clock,
// shown in the hub and in the wheel's panel, and the local target date the wait-shortening
// offer keeps.
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

class ManageDailySpinner : public ah::SceneComponent {
    AH_COMPONENT(ManageDailySpinner)
public:
    /// The hub's instance.
    static inline ah::Ref<ManageDailySpinner> inst;
    /// The panel that holds the wheel.
    ah::Ref<ah::SceneObject> Spinner_Panel;
    /// The offer to shorten the wait with a video.
    ah::Ref<ah::SceneObject> Ads_Panel;
    /// The hub's spinner button; shortening the wait makes it clickable again.
    ah::Ref<ah::Button> Spin_btn;
    /// The countdown in the hub.
    ah::Ref<ah::Text> Timer_txt;
    /// The countdown in the wheel's panel; while it shows, the wheel is locked.
    ah::Ref<ah::Text> TimerInSpinerPanel_txt;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

    /// The hub button: opens the wheel's panel.
    void SpinWheelBtn_press();
    /// Moves the local target date under "TargetDate" `minut` minutes earlier and hides the
    /// offer panel; with no readable date only the panel is hidden.
    void DecreaseTime(int minut);
    /// Stores the phone's time now plus `hours` under "TargetDate".
    void setTargetTime(int hours);
};
