/*
 * Runs a target from its opening count-up to its break. NumberIncreaseCounter raises the shown
 * number until it reaches InterceptionCounter and then lets the player fire, while OnFrame moves
 * the boost gauge with the pointer. OnHitBegin lowers the counter or replaces the target with a
 * diamond or gift box, and Break then ends the boost and sets m_broken so that later hits are
 * ignored.
 */
#include "games/ballhit/Interception_Controller.h"

#include <cmath>

#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/ballhit/BallHitCommon.h"
#include "games/ballhit/CamaraController.h"
#include "games/ballhit/Dimand.h"
#include "games/ballhit/GameManager_BallHit.h"
#include "games/ballhit/GiftBox_Controller.h"
#include "games/ballhit/PlayerController_Ballhit.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

namespace {

constexpr float kHueStep = 0.01f;

// The picture is child 0; the result is null when that child or its renderer is absent, so callers
// must test it.
ah::SpriteRenderer* PictureOf(const ah::SceneObject& interception) {
    ah::SceneObject* picture = interception.Child(0);
    return picture ? picture->GetComponent<ah::SpriteRenderer>() : nullptr;
}

}  // namespace

Interception_Controller::Interception_Controller() {
    Schedulable("NumberIncreaseCounter", &Interception_Controller::NumberIncreaseCounter);
    Schedulable("CheckSliderValue", &Interception_Controller::CheckSliderValue);
}

void Interception_Controller::OnStarted() {
    if (ah::Camera* camera = ah::Camera::Main())
        if (auto* follow = camera->Object().GetComponent<CamaraController>())
            follow->offset = {0, 2.5f, -10};
    // About one second of count-up whatever the counter.
    const double every = InterceptionCounter > 0 ? 1.0 / InterceptionCounter : 1.0;
    // A counter of 4 gives a step every 0.25 s, showing 1, 2, 3 and 4. A counter of zero takes the
    // one-second interval instead of dividing by zero.
    ScheduleRepeating("NumberIncreaseCounter", 0, every);
    // A gauge that stayed full sends no change, so the button would never come back.
    CheckSliderValue();
}

void Interception_Controller::NumberIncreaseCounter() {
    temp += 1;
    if (NumberOfInterception_Text) NumberOfInterception_Text->SetText(std::to_string(temp));
    // Tested with >= because a hit can lower InterceptionCounter during the count-up, leaving temp
    // already past it.
    if (temp >= InterceptionCounter) {
        if (PlayerController_Ballhit* player = ballhit::ActivePlayerController())
            player->IsCanFire = true;
        CancelScheduled("NumberIncreaseCounter");
    }
}

void Interception_Controller::OnFrame() {
    if (MainGameManager::gameMode != GameMode::Play || !slider || !GameManager_BallHit::Inst)
        return;
    const float fill = GameManager_BallHit::Inst->SliderFillSpeed;
    const float dt = ah::Time::DeltaTime();
    // Holding raises the gauge by SliderFillSpeed per second and releasing lowers it at half that
    // rate: with 0.5, up 0.5 or down 0.25. A full gauge is left alone, so the boost stays on offer
    // after release.
    if (ah::Input::PointerHeld())
        slider->SetValue(slider->Value() + dt * fill);
    else if (slider->Value() != slider->maxValue)
        slider->SetValue(slider->Value() + dt * (fill * -0.5f));
}

void Interception_Controller::CheckSliderValue() {
    if (!slider || slider->Value() != slider->maxValue) return;
    if (GameManager_BallHit::Inst && GameManager_BallHit::Inst->BoostPower_Btn)
        GameManager_BallHit::Inst->BoostPower_Btn->Object().SetActive(true);
}

void Interception_Controller::OnHitBegin(const ah::Hit& hit) {
    // Break sets m_broken, so a second hit arriving in the same step cannot create another reward.
    if (m_broken || !hit.other) return;
    ah::SceneObject* other = hit.other;
    const int c = InterceptionCounter;
    const ah::Vec3 here = Object().Position();

    // With a counter of 12 and a gift threshold of 10, two hits bring it to 10 and the third makes
    // the box.
    if (isItLast && c > HowMuchNumberSfterGivenGift) {
        ShiftTint();
        InterceptionCounter = c - 1;
        ShowCounter();
        Flash(GlowEffcet_Prefab, true);
    } else if (isItLast) {
        ah::SceneObject* box = ah::Instantiate(GiftBox_Prefab, here, ah::Quat::Identity());
        // The box carries on from the remaining count: handed 10, it takes ten more hits down to
        // zero and opens on the eleventh.
        if (auto* gift = box->GetComponent<GiftBox_Controller>()) gift->NumberOfGiftCounter = c;
        Break();
    } else if (c < 2) {
        ah::SceneObject* diamond = ah::Instantiate(Dimand_Prefab, here, ah::Quat::Identity());
        if (auto* reward = diamond->GetComponent<Dimand>()) reward->Platform_ = Platform_;
        Break();
        TempData::HowMuchCreated_Data_c += 1;
    } else {
        ShiftTint();
        InterceptionCounter = c - 1;
        ShowCounter();
        if (other->CompareTag("Bullet")) {
            Flash(GlowEffcet_Prefab, true);
        } else {
            // A surviving hit from anything not tagged "Bullet", such as a boost bullet, empties
            // the gauge, so it has to be filled again. Its flash keeps the prefab's own shape and
            // takes only the tint.
            if (slider) slider->SetValue(0);
            if (GameManager_BallHit::Inst)
                Flash(GameManager_BallHit::Inst->IntearRound_Prefab, false);
        }
    }
    // Consumed last, after its tag has been read, whichever branch ran.
    ballhit::Consume(other);
}

void Interception_Controller::ShiftTint() {
    ah::SpriteRenderer* picture = PictureOf(Object());
    if (!picture) return;
    float h = 0, s = 0, v = 0;
    ah::Color::RGBToHSV(picture->color, h, s, v);
    // The three HSV values carry no alpha, so it is copied from the old colour; a hue of 0.30
    // becomes 0.31.
    picture->color = ah::Color::HSVToRGB(h + kHueStep, s, v).WithAlpha(picture->color.a);
}

void Interception_Controller::ShowCounter() {
    if (NumberOfInterception_Text)
        NumberOfInterception_Text->SetText(std::to_string(InterceptionCounter));
}

void Interception_Controller::Flash(const ah::ObjectTemplate& prefab, bool sameShape) {
    ah::SceneObject* picture = Object().Child(0);
    if (!picture || !prefab.IsSet()) return;
    ah::SceneObject* flash =
        ah::Instantiate(prefab, picture->Position(), picture->Rotation(), picture);
    // Parented to the picture and zeroed locally, the flash follows whatever the picture does
    // while it lasts.
    flash->SetLocalPosition({0, 0, 0});
    flash->SetLocalRotation(ah::Quat::Identity());
    ah::SpriteRenderer* from = picture->GetComponent<ah::SpriteRenderer>();
    ah::SpriteRenderer* to = flash->GetComponent<ah::SpriteRenderer>();
    if (!from || !to) return;
    if (sameShape) to->shape = from->shape;
    to->color = from->color;
}

void Interception_Controller::Break() {
    m_broken = true;
    if (Blast_Effcet_Prefab.IsSet())
        ah::Destroy(ah::Instantiate(Blast_Effcet_Prefab, Object().Position(), ah::Quat::Identity()),
                    1);
    if (GameManager_BallHit* manager = GameManager_BallHit::Inst.Get()) {
        // The boost ends with its target and the button is hidden, so neither carries over to the
        // next platform.
        manager->BoostPower = false;
        if (manager->BoostPower_Btn) manager->BoostPower_Btn->Object().SetActive(false);
    }
    ballhit::Consume(&Object());
}
