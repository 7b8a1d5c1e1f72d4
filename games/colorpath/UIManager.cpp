/*
 * Turns screen events into gameMode changes and panel switches, and puts the game's objects back
 * for another attempt. PlayerMain calls in at the starting tap and at each perfect one,
 * FollowPlayer when its shake is over. A continue keeps the track and moves the player one piece
 * on; home discards the laid pieces and initialises the track, camera and player afresh. Unset
 * panels are skipped by Show.
 */
#include "games/colorpath/UIManager.h"

#include "core/MainGameManager.h"
#include "core/Vibration.h"
#include "games/colorpath/CameraRotate.h"
#include "games/colorpath/FollowPlayer.h"
#include "games/colorpath/PathCreater.h"
#include "games/colorpath/PathScript.h"
#include "games/colorpath/PlayerMain.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider2d.h"
#include "platform/render/trail_renderer.h"

namespace {

void Show(const ah::Ref<ah::SceneObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

}  // namespace

void UIManager::OnCreated() {
    if (instance && instance.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    instance = this;
}

bool UIManager::OnPlay() {
    MainGameManager::gameMode = GameMode::Play;
    Show(TabToStart, false);
    Show(gamePlayObj, true);
    isVideoShow = false;
    return true;
}

void UIManager::PerfectScore(int s) {
    if (!perfectScoreText) return;
    perfectScoreText->text = "PERFECT x" + std::to_string(s);
    if (auto* anim = perfectScoreText->Object().GetComponent<ah::Animator>())
        anim->SetTrigger("on");
}

void UIManager::OnPause() {
    // Only a running game can be paused, so OnPauseBack, which sets Play without a check, cannot
    // follow a pause taken in Start or after the end.
    if (MainGameManager::gameMode != GameMode::Play) return;
    MainGameManager::gameMode = GameMode::Pause;
    Show(pausePanel, true);
}

void UIManager::OnPauseBack() {
    MainGameManager::gameMode = GameMode::Play;
    Show(pausePanel, false);
}

void UIManager::OnPreGameOver() {
    // The shared controller's end-of-run sequence is already on its way (see FollowPlayer).
    Vibration::Vibrate(200);
    if (PlayerMain::instance)
        if (auto* shape = PlayerMain::instance->Object().GetComponent<ah::Collider2D>())
            shape->SetEnabled(false);
    Show(gamePlayObj, true);
}

void UIManager::OnRestart() {
    Show(gamePlayObj, true);
}

void UIManager::ShowGameOver() {
    Show(gamePlayObj, true);
}

void UIManager::OnNoThanksPreGameOver() {
    Show(gamePlayObj, true);
}

void UIManager::SuccessfullyShowRewardVideoorContinue() {
    Show(preGameOverPanel, false);
    // Start rather than Play: the player stands still until the tap that ResetObject makes
    // possible again.
    MainGameManager::gameMode = GameMode::Start;
    if (PlayerMain::instance) {
        PlayerMain::instance->Object().SetActive(true);
        PlayerMain::instance->ResetObject();
    }
    // Has to follow ResetObject, because it copies the player's new position.
    if (FollowPlayer::instance) FollowPlayer::instance->ResetCamera();
}

void UIManager::OnHome() {
    ResetAllGameData();
    Show(TabToStart, true);
}

void UIManager::ResetAllGameData() {
    PathCreater* creator = PathCreater::instance.Get();
    for (PathScript* ps : ah::Engine::Get().FindAllOfType<PathScript>(true)) {
        // The start pad is kept, since PathCreater::Init shows it again and lays the track from
        // it.
        if (ps->Object().Name() == "Circle") continue;
        if (creator)
            creator->RemovePiece(ps->Object());
        else
            ah::Destroy(&ps->Object());
    }
    if (auto* rotate = ah::Engine::Get().FindOfType<CameraRotate>()) rotate->Init();
    // Runs after the removal loop, which would otherwise take the ten new pieces too.
    if (creator) creator->Init();
    MainGameManager::gameMode = GameMode::Start;
    if (PlayerMain::instance) {
        ah::SceneObject& p = PlayerMain::instance->Object();
        p.SetActive(true);
        if (auto* trail = p.GetComponent<ah::TrailRenderer>()) trail->time = 3;
        // Comes last because RemovePiece may lower the player's index; Init sets it back to 2 for
        // the new track.
        PlayerMain::instance->Init();
    }
}
