#pragma once
// The prize wheel in the spinner panel. A spin draws one of the allowed slots, starts the wheel
// with the speed the scene pairs with that slot, slows it by one unit each physics step, reads
// the slot under the pointer from the final angle and uploads that slot's prize.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

class SpinWheel : public ah::SceneComponent {
    AH_COMPONENT(SpinWheel)
public:
    static constexpr int kSlots = 15;

    /// For each slot, the initial speed (degrees per second) that stops the wheel on it; set in
    /// the scene for its physics step.
    std::vector<int> Speeds;
    ah::Ref<ah::Button> Spin_Btn, Ads_Btn, Close_Btn;
    /// The panel's countdown label; while it shows, the wheel is locked.
    ah::Ref<ah::Text> TimerInSpinerPanel_txt;
    /// Shown when the configuration gives the wheel nothing it can spin.
    ah::Ref<ah::Text> Message_txt;
    /// Current angular speed in degrees per second; each spin overwrites it.
    float speed = 0;

    SpinWheel();
    void OnActivated() override;
    void OnFixedStep() override;

    /// The spin button.
    void Spin_btn();
    /// The offer panel's close: shortens the local target date (which nothing reads) and
    /// hides the offer.
    void AdsBtn_press();

    bool Spinning() const { return spinning; }
    const std::vector<int>& Prizes() const { return prize; }
    const std::vector<int>& PossibleSlots() const { return PosibleIndex; }

private:
    void SpinStep();
    ah::StepRoutine PrizeRoutine(int No);
    /// Reads the prizes and the allowed slots; false (logged, message shown) when unusable.
    bool ReadConfiguration();

    bool spinning = false;
    float anglePerItem = 24;
    std::vector<int> prize;
    std::vector<int> PosibleIndex;
    bool m_configured = false;
};
