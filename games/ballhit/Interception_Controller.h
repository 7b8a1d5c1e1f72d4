#pragma once
// The target of a platform: counts up to the hits it needs, takes bullet hits, shifts its tint,
// fills the boost gauge and breaks into a diamond or, on a gift platform, a gift box.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

class Platform_Mangamant;

class Interception_Controller : public ah::SceneComponent {
    AH_COMPONENT(Interception_Controller)
public:
    /// Ends in a gift box instead of a diamond.
    bool isItLast = false;
    /// Hits still needed.
    int InterceptionCounter = 0;
    /// On a gift interception, the counter value at which the gift box is made.
    int HowMuchNumberSfterGivenGift = 0;
    ah::ObjectTemplate Dimand_Prefab;
    ah::ObjectTemplate GiftBox_Prefab;
    /// Flash on each normal bullet hit.
    ah::ObjectTemplate GlowEffcet_Prefab;
    /// Burst when the interception breaks.
    ah::ObjectTemplate Blast_Effcet_Prefab;
    /// Walls of kind 0 and kind 1, seven each, inactive until the generator picks them.
    std::vector<ah::Ref<ah::SceneObject>> Walls_1;
    std::vector<ah::Ref<ah::SceneObject>> Walls_2;
    /// The platform that owns it; handed on to the diamond.
    ah::Ref<Platform_Mangamant> Platform_;
    ah::Ref<ah::Text> NumberOfInterception_Text;
    /// The boost gauge.
    ah::Ref<ah::Slider> slider;

    Interception_Controller();

    void OnStarted() override;
    void OnFrame() override;
    void OnHitBegin(const ah::Hit& hit) override;

    /// Shows the boost button when the gauge is full (the gauge's change notification).
    void CheckSliderValue();
    /// One step of the opening count-up.
    void NumberIncreaseCounter();

    int CountUp() const { return temp; }
    bool IsBroken() const { return m_broken; }

private:
    void ShiftTint();
    void ShowCounter();
    /// A flash under the picture in the interception's tint (and, with `sameShape`, its shape).
    void Flash(const ah::ObjectTemplate& prefab, bool sameShape);
    void Break();

    int temp = 0;
    bool m_broken = false;
};
