#pragma once
// The rate-us prompt: a star slider; the rate button opens the app's store page once the player
// gives three stars or more, and the prompt never comes back.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

class RateUs_panel : public ah::SceneComponent {
    AH_COMPONENT(RateUs_panel)
public:
    ah::Ref<ah::Slider> slider;
    ah::Ref<ah::Button> Rateus_btn;
    /// Optional: star i (from 0) shows `StarOn` while the value is at least i + 1.
    std::vector<ah::Ref<ah::Image>> Stars;
    ah::Sprite StarOn, StarOff;

    RateUs_panel();

    void OnStarted() override;
    /// The slider's change handler.
    void Change_Slider_value();
    void RateUs();
    /// "Later": the prompt goes for now and comes back on a later Hub start.
    void Later_btn();
};
