/*
 * Drives the player by the shared game mode: a press turns Start into Play, fixed steps then
 * steer, and contacts end the run or take coins. Steering stops outside Play, so the mode set by a
 * box hit also halts the player.
 */
#include "games/avoidbox/AvoidBoxPlayerController.h"

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "screens/UiManager.h"

void AvoidBoxPlayerController::OnStarted() {
    MainGameManager::gameMode = GameMode::Start;
}

void AvoidBoxPlayerController::OnFrame() {
    if (ah::Input::PointerDown() && MainGameManager::gameMode == GameMode::Start) {
        MainGameManager::gameMode = GameMode::Play;
        if (TapToStart) TapToStart->SetActive(false);
    }
}

void AvoidBoxPlayerController::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    ah::SceneObject& self = Object();
    const float dt = ah::Time::DeltaTime();
    if (ah::Input::PointerHeld()) {
        if (ah::Camera* cam = ah::Camera::Main()) {
            ah::Vec3 finger = cam->ScreenToWorldPoint(ah::Vec3(ah::Input::PointerPosition(), 0));
            ah::Vec3 p = self.Position();
            // Only x follows the finger. Each step closes the fraction dt * MoveSpeed of the gap:
            // with 0.02 and 5, a gap of 2 shrinks by 0.2.
            self.SetPosition(ah::Vec3::Lerp(p, {finger.x, p.y, p.z}, dt * MoveSpeed));
        }
    } else {
        self.SetRotation(ah::Quat::Lerp(self.Rotation(), ah::Quat::Identity(), dt * RotationSpeed));
    }
    // Read again because the branch above may have moved the player; x is then held within
    // Min..Max and y put back to kY, whichever branch ran.
    ah::Vec3 p = self.Position();
    self.SetPosition({ah::Clamp(p.x, Min, Max), kY, p.z});
}

void AvoidBoxPlayerController::OnHitBegin(const ah::Hit& hit) {
    if (!hit.other) return;
    if (hit.other->CompareTag("Enamy")) {
        if (BlastEffact_prefab.IsSet())
            ah::Instantiate(BlastEffact_prefab, Object().Position(), ah::Quat::Identity());
        // Only the picture is hidden; the player object itself stays active.
        if (ah::SceneObject* picture = Object().Child(0)) picture->SetActive(false);
        // Set before the UI call, so that call already runs with the mode at Over.
        MainGameManager::gameMode = GameMode::Over;
        if (UiManager* ui = UiManager::OfScene()) ui->Retry_Btn_Press();
    } else if (hit.other->CompareTag("Junk")) {
        // A coin that arrives as a solid contact is only removed, never counted.
        ah::Destroy(hit.other);
    }
}

void AvoidBoxPlayerController::OnOverlapBegin(ah::SceneObject& other) {
    // A coin already handed to Destroy is skipped, so a second overlap before its removal cannot
    // count it again.
    if (!other.CompareTag("Junk") || other.IsRemovalPending()) return;
    Actionmanagment::temp();
    ah::Destroy(&other);
}
