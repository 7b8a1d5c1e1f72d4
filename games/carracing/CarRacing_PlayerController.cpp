/*
 * Steers and moves the player's car in fixed steps while a scheduled chain raises its speed. The
 * chain starts from the manager's `startgame` event, renews itself in SpeedIncrese during play,
 * and is picked up by OnFrame after a pause. Hitting an "Enamy" object ends the run through the
 * manager. Overlapping a "Junk" object sets off its animation and removes it a second later.
 */
#include "games/carracing/CarRacing_PlayerController.h"

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "games/carracing/CarRacing_GameManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace {
constexpr float kSpeedStep = 0.1f;
constexpr double kSpeedEvery = 1;
constexpr double kCoinRemoval = 1;
constexpr float kBlastLife = 2;
}  // namespace

CarRacing_PlayerController::CarRacing_PlayerController() {
    Schedulable("SpeedIncrese", &CarRacing_PlayerController::SpeedIncrese);
}

CarRacing_PlayerController::CarRacing_PlayerController(const CarRacing_PlayerController& o)
    : ah::SceneComponent(o),
      BlastEffact_prefab(o.BlastEffact_prefab),
      RotationSpeed(o.RotationSpeed),
      MoveSpeed(o.MoveSpeed),
      RotationAngle(o.RotationAngle) {}

void CarRacing_PlayerController::OnStarted() {
    CarRacing_GameManager* manager = CarRacing_GameManager::inst.Get();
    if (!manager) {
        ah::Log::Error(
            "CarRacing_PlayerController: no CarRacing_GameManager to wait for the first tap");
        return;
    }
    // The handler checks this reference, so an event raised after the car is gone does nothing.
    ah::Ref<CarRacing_PlayerController> self = this;
    m_startToken = manager->startgame.Subscribe([self] {
        if (CarRacing_PlayerController* c = self.Get()) c->SpeedIncrese();
    });
}

void CarRacing_PlayerController::OnRemoved() {
    if (CarRacing_GameManager* manager = CarRacing_GameManager::inst.Get())
        manager->startgame.Unsubscribe(m_startToken);
}

// The event calls this directly, so the first increase comes with the tap itself: a car set to 2
// drives at 2.1 at once and at 2.2 a second later. In a mode other than Play or Pause the chain
// stops.
void CarRacing_PlayerController::SpeedIncrese() {
    MoveSpeed += kSpeedStep;
    if (MainGameManager::gameMode == GameMode::Play)
        Schedule("SpeedIncrese", kSpeedEvery);
    else if (MainGameManager::gameMode == GameMode::Pause)
        m_speedChainEnded = true;
}

void CarRacing_PlayerController::OnFrame() {
    // A pause that outlasted the pending link ended the chain; play resumed, so it goes on.
    if (m_speedChainEnded && MainGameManager::gameMode == GameMode::Play) {
        m_speedChainEnded = false;
        // Only the schedule is renewed here; the increase itself was already added when the link
        // came due during the pause.
        Schedule("SpeedIncrese", kSpeedEvery);
    }
}

void CarRacing_PlayerController::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    ah::SceneObject& self = Object();
    const float dt = ah::Time::DeltaTime();
    // With nothing held, the goal stays upright, so releasing the screen eases the car back to
    // straight ahead.
    ah::Quat goal = ah::Quat::Identity();
    if (ah::Input::PointerHeld()) {
        if (ah::Camera* cam = ah::Camera::Main()) {
            // The side is judged by the sign of the world x under the pointer, not by where the
            // car is. With a RotationAngle of 30, a touch at x = 2 aims for -30 degrees and one at
            // x = -2 for 30.
            ah::Vec3 finger = cam->ScreenToWorldPoint(ah::Vec3(ah::Input::PointerPosition(), 0));
            // Clockwise is a negative angle about the depth axis.
            goal = ah::Quat::Euler(0, 0, finger.x > 0 ? -RotationAngle : RotationAngle);
        }
    }
    // Covers a fraction of the remaining turn per step: with dt 0.02 and RotationSpeed 5 that is
    // 0.1, so the tilt is quick at first and then settles.
    self.SetRotation(ah::Quat::Lerp(self.Rotation(), goal, dt * RotationSpeed));
    // The move is in the car's own frame and comes after the rotation, so it follows the heading
    // just set.
    self.Translate({0, MoveSpeed * dt, 0}, ah::Space::Self);
}

void CarRacing_PlayerController::OnHitBegin(const ah::Hit& hit) {
    if (!hit.other || !hit.other->CompareTag("Enamy")) return;
    // The contact point supplies only x and y; the car's own depth keeps the blast on the same
    // plane.
    CreateBlastEffect({hit.point.x, hit.point.y, Object().Position().z}, kBlastLife);
    if (CarRacing_GameManager* manager = CarRacing_GameManager::inst.Get())
        manager->GameOver();
    else
        ah::Log::Error("CarRacing_PlayerController: no CarRacing_GameManager to end the run");
}

void CarRacing_PlayerController::CreateBlastEffect(ah::Vec3 pos, float AfterDestroid) {
    if (!BlastEffact_prefab.IsSet()) return;
    ah::SceneObject* blast = ah::Instantiate(BlastEffact_prefab, pos, ah::Quat::Identity());
    blast->SetPosition(pos);
    // The delayed removal gives the effect its `AfterDestroid` seconds on screen and keeps blasts
    // from piling up.
    ah::Destroy(blast, AfterDestroid);
}

void CarRacing_PlayerController::OnOverlapBegin(ah::SceneObject& other) {
    ah::Log::Info(other.Name());
    if (!other.CompareTag("Junk")) return;
    Actionmanagment::temp();
    if (auto* anim = other.GetComponentInChildren<ah::Animator>()) anim->SetBool("Call", true);
    // The delay keeps the coin in the scene for a second, so the animation started above has time
    // to show.
    ah::Destroy(&other, kCoinRemoval);
}
