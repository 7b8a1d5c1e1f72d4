/*
 * Raises the camera on each physics step in Play, from the manager's current climb speed, then
 * eases its rotation towards the manager's target object. SnackController switches CamaraCanMove,
 * which chooses between gaining on the snake and settling onto it.
 */
#include "games/passtheline/PassTheLine_CameraMovment.h"

#include <algorithm>

#include "core/MainGameManager.h"
#include "games/passtheline/PassTheLine_GameManager.h"
#include "games/passtheline/SnackController.h"
#include "platform/engine/time.h"
#include "platform/math/quat.h"

namespace {
constexpr float kLead = 0.5f;  // units per second gained on the snake
}

void PassTheLine_CameraMovment::OnStarted() {
    CamaraCanMove = true;
}

void PassTheLine_CameraMovment::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    PassTheLine_GameManager* manager = PassTheLine_GameManager::inst.Get();
    if (!manager) return;
    const float dt = ah::Time::DeltaTime();
    ah::SceneObject& self = Object();
    float y = self.Position().y;
    if (CamaraCanMove) {
        y += (manager->SnackSpeedMoveUpCurrunt + kLead) * dt;
    } else if (auto* head = ah::Engine::Get().FindOfType<SnackController>()) {
        // The gap is taken off the speed, so the gap shrinks smoothly towards zero: 3 units above
        // a head climbing at 2, the camera moves at -1 unit per second.
        y += (manager->SnackSpeedMoveUpCurrunt - (y - head->Object().Position().y)) * dt;
    }
    self.SetPosition({0, y, -10});
    if (ah::SceneObject* target = manager->CamaratargetObj.Get())
        self.SetRotation(ah::Quat::Slerp(self.Rotation(), target->Rotation(),
                                         std::clamp(RotationSpeed * dt, 0.f, 1.f)));
}
