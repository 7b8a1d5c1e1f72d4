/*
 * Steers the player's line upward in Play and mirrors LineTwo across the centre line. Each fixed
 * step moves along the current heading, places the mirror, and then turns the heading that the
 * next step will follow. Held input weaves round the centre, while released input drifts to the
 * outer side. Hits on enemies or walls end the run, and star pick-ups go to Actionmanagment.
 */
#include "games/looper/PlayerController.h"

#include <cmath>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/RunEnd.h"
#include "core/Vibration.h"
#include "platform/anim/animator.h"
#include "platform/engine/input.h"
#include "platform/engine/step_input.h"
#include "platform/engine/time.h"
#include "platform/render/trail_renderer.h"

namespace {

void SetTrailTime(ah::SceneObject* obj, float seconds) {
    if (!obj) return;
    if (auto* trail = obj->GetComponent<ah::TrailRenderer>()) trail->time = seconds;
}

}  // namespace

void PlayerController::OnFrame() {
    const float t = MainGameManager::gameMode == GameMode::Play ? 0.5f : 100.f;
    SetTrailTime(&Object(), t);
    SetTrailTime(LineTwo.Get(), t);
}

void PlayerController::TurnTowards(ah::Vec3 aim, float factor) {
    ah::SceneObject& self = Object();
    ah::Vec3 p = self.Position();
    // The factor converts radians to degrees; an aim straight above gives 90, which points the
    // local x axis up.
    float deg = std::atan2(aim.y - p.y, aim.x - p.x) * 57.29578f;
    self.SetRotation(ah::Quat::Slerp(self.Rotation(), ah::Quat::Euler(0, 0, deg), factor));
}

void PlayerController::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    ah::SceneObject& self = Object();
    const float dt = ah::Time::DeltaTime();

    Timer += dt;
    if (Timer > 3) {
        Timer = 0;
        speed += 0.1f;
    }
    self.Translate({speed * dt, 0, 0}, ah::Space::Self);

    ah::Vec3 p = self.Position();
    if (LineTwo) {
        LineTwo->SetPosition({-p.x, p.y, -p.z});
        LineTwo->SetRotation(ah::Quat::Euler(0, 0, -self.EulerAngles().z));
    }
    // The press of the frame that ran no step is still seen here, and only once.
    if (ah::StepInput::PointerDown()) Tarrget_X = p.x > 0 ? -0.5f : 0.5f;
    if (ah::Input::PointerHeld()) {
        // A held press crosses back and forth: going left past -0.4 flips the target to 0.5, and
        // passing 0.4 flips it back.
        if (p.x > 0.4f)
            Tarrget_X = -0.5f;
        else if (p.x < -0.4f)
            Tarrget_X = 0.5f;
        TurnTowards({Tarrget_X, p.y + 2, 0}, dt * Rotationspeed);
        ah::Vec3 now = self.Position();
        self.SetPosition(ah::Vec3::Lerp(now, {now.x, now.y, Tarrget_X}, dt * Rotationspeed));
    } else {
        // Released, the line aims at 1.5 on the side it is already on; exactly 0 counts as left.
        TurnTowards({p.x > 0 ? 1.5f : -1.5f, p.y + 2, 0}, dt * Rotationspeed);
    }
}

void PlayerController::OnHitBegin(const ah::Hit& hit) {
    if (!hit.other) return;
    if (!hit.other->CompareTag("Enamy") && !hit.other->CompareTag("Wall")) return;
    if (RunEnd::EndRun()) Vibration::Vibrate(200);
}

void PlayerController::OnOverlapBegin(ah::SceneObject& other) {
    if (!other.CompareTag("Junk")) return;
    Actionmanagment::temp();
    if (auto* anim = other.GetComponent<ah::Animator>()) anim->Play("StarCollactAnim");
    // The two-second delay leaves the star in place while its animation plays.
    ah::Destroy(&other, 2);
}
