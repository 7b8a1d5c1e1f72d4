/*
 * Keeps the stars and the rate button in step with the slider, and hides the prompt on either
 * answer. Only the rating path stores a "Yes"; postponing stores nothing.
 */
#include "screens/RateUs_panel.h"

#include "core/PrefKeys.h"
#include "platform/device/app_store.h"
#include "platform/store/preference_store.h"

RateUs_panel::RateUs_panel() {
    Schedulable("Change_Slider_value", &RateUs_panel::Change_Slider_value);
    Schedulable("RateUs", &RateUs_panel::RateUs);
    Schedulable("Later_btn", &RateUs_panel::Later_btn);
}

void RateUs_panel::OnStarted() {
    // Applies the slider's initial value, before any change event arrives.
    Change_Slider_value();
}

void RateUs_panel::Change_Slider_value() {
    const float value = slider ? slider->Value() : 0;
    if (Rateus_btn) Rateus_btn->SetInteractable(value >= 3);
    // At 2.5 the first two stars are on and the button is still disabled.
    for (size_t i = 0; i < Stars.size(); ++i)
        if (Stars[i]) Stars[i]->SetSprite(value >= static_cast<float>(i + 1) ? StarOn : StarOff);
}

void RateUs_panel::RateUs() {
    ah::AppStore::OpenDetailsPage();
    ah::PreferenceStore::SetString(PrefKeys::RateUs, "Yes");
    Object().SetActive(false);
}

void RateUs_panel::Later_btn() {
    Object().SetActive(false);
}
