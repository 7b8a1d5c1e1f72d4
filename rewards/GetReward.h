#pragma once
// The reward panel shown after every reward the server confirms: a title, the amount and a
// Continue button that reloads the game or only closes the panel.
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class GetReward : public ah::SceneComponent {
    AH_COMPONENT(GetReward)
public:
    std::string Title;
    int Value = 0;
    /// Continue loads the current scene again.
    bool ReloadLevel = false;
    ah::Ref<ah::Text> Title_txt;
    ah::Ref<ah::Text> Value_txt;

    void OnActivated() override;
    /// Sets what the panel shows, also while it is already on screen.
    void Fill(const std::string& title, int value, bool reloadLevel);
    void ContinueBtn_press();
};
