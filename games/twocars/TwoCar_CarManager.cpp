#include "games/twocars/TwoCar_CarManager.h"

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "games/twocars/TwoCar_GameManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"

namespace {

constexpr double kCoinLinger = 1.0;  // seconds the coin's collect animation has to play

}  // namespace

void TwoCar_CarManager::OnFixedStep() {
    TakePress(false);
}

void TwoCar_CarManager::OnFrame() {
    TakePress(true);
    auto* animator = Object().GetComponent<ah::Animator>();
    if (!animator) return;
    // The scene places the car in the lane of `flag` false: no move to show until the first flip.
    if (animator->CurrentState().empty() && !flag) return;
    // Only on a change: playing the same state again would restart the lane move.
    const char* state = LaneState();
    if (animator->CurrentState() != state) animator->Play(state);
}

void TwoCar_CarManager::TakePress(bool inFrameHook) {
    if (MainGameManager::gameMode != GameMode::Play || !ah::Input::PointerDown()) return;
    const long frame = ah::Time::FrameCount();
    if (m_pressFrame == frame) return;
    // The press that started the run only starts it (the start happens after this frame's steps).
    if (inFrameHook) {
        TwoCar_GameManager* manager = TwoCar_GameManager::inst.Get();
        if (manager && manager->RunStartFrame() == frame) return;
    }
    m_pressFrame = frame;
    // A press on a button (pause, resume) belongs to the button.
    if (ah::EventSystem::PressedSelectable()) return;
    ah::Camera* cam = ah::Camera::Main();
    if (!cam) return;
    const float x = cam->ScreenToWorldPoint(ah::Vec3(ah::Input::PointerPosition(), 0)).x;
    if ((m_setup.side == Side::Right && x > 0) || (m_setup.side == Side::Left && x < 0))
        flag = !flag;
}

void TwoCar_CarManager::OnOverlapBegin(ah::SceneObject& other) {
    if (other.CompareTag("Junk")) {
        auto* coinAnim = other.GetComponent<ah::Animator>();
        // A coin already collected (it can touch the car again while it fades) pays only once.
        if (!(coinAnim && coinAnim->GetBool("Call")) && !other.IsRemovalPending()) {
            Actionmanagment::temp();
            if (coinAnim) coinAnim->SetBool("Call", true);
            ah::Destroy(&other, kCoinLinger);
        }
    }
    if (other.CompareTag(m_setup.targetTag)) ah::Destroy(&other);
    if (other.CompareTag(m_setup.obstacleTag)) {
        MainGameManager::gameMode = GameMode::Over;
        // The car stops where it is, even half-way between its lanes.
        if (auto* animator = Object().GetComponent<ah::Animator>()) animator->SetEnabled(false);
        TwoCar_GameManager::EndRun();
    }
}

void TwoCar_CarManager::OnHitBegin(const ah::Hit& hit) {
    if (!hit.other || !hit.other->CompareTag("Enamy")) return;
    if (TwoCar_GameManager* manager = TwoCar_GameManager::inst.Get())
        manager->GameOver();
    else
        TwoCar_GameManager::EndRun();
}
