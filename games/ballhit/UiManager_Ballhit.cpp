/*
 * Handles the game's buttons, with each handler registered by name so that it can be scheduled or
 * cancelled. Retry and next level both reload the active scene. The boost runs in two stages:
 * BoostBulletBtn starts slow motion and schedules BoostPowerActivate, which ends the slow motion
 * and sets the manager's BoostPower, read by the player every frame.
 */
#include "games/ballhit/UiManager_Ballhit.h"

#include "core/SoundManager.h"
#include "games/ballhit/BallHitCommon.h"
#include "games/ballhit/GameManager_BallHit.h"
#include "games/ballhit/PlayerController_Ballhit.h"
#include "platform/device/app_services.h"

namespace {

constexpr double kSlowMotionSeconds = 1;

void ReloadCurrentScene() {
    ah::Engine& engine = ah::Engine::Get();
    engine.LoadScene(engine.ActiveSceneIndex());
}

}  // namespace

UiManager_Ballhit::UiManager_Ballhit() {
    Schedulable("Retry_btn", &UiManager_Ballhit::Retry_btn);
    Schedulable("NextLevel_btn", &UiManager_Ballhit::NextLevel_btn);
    Schedulable("BoostBulletBtn", &UiManager_Ballhit::BoostBulletBtn);
    Schedulable("BoostPowerActivate", &UiManager_Ballhit::BoostPowerActivate);
    Schedulable("ReviveGame", &UiManager_Ballhit::ReviveGame);
    Schedulable("MainPlay_btn", &UiManager_Ballhit::MainPlay_btn);
    Schedulable("RateUsBtn", &UiManager_Ballhit::RateUsBtn);
    Schedulable("MoreGameBtn", &UiManager_Ballhit::MoreGameBtn);
}

void UiManager_Ballhit::Retry_btn() {
    ReloadCurrentScene();
}

void UiManager_Ballhit::NextLevel_btn() {
    ReloadCurrentScene();
}

void UiManager_Ballhit::BoostBulletBtn() {
    GameManager_BallHit* manager = GameManager_BallHit::Inst.Get();
    if (PlayerController_Ballhit* player = ballhit::ActivePlayerController())
        player->IsCanFire = false;
    // Hidden at once, so a second press cannot start another boost during the slow motion.
    if (manager && manager->BoostPower_Btn) manager->BoostPower_Btn->Object().SetActive(false);
    if (manager) manager->SlowmotionActive();
    // Wall_managemant cancels this call by the same name when a normal bullet hits a wall during
    // the wait, so the two strings must stay equal.
    Schedule("BoostPowerActivate", kSlowMotionSeconds);
    if (manager) manager->PowerBoostEffact();
}

void UiManager_Ballhit::BoostPowerActivate() {
    GameManager_BallHit* manager = GameManager_BallHit::Inst.Get();
    if (PlayerController_Ballhit* player = ballhit::ActivePlayerController())
        player->IsCanFire = true;
    if (!manager) return;
    if (manager->BlinkEffact) manager->BlinkEffact->SetActive(true);
    manager->SlowMotionDeactive();
    // From here the player fires boost bullets by itself until an interception breaks or a boost
    // bullet hits a wall, as either clears the flag.
    manager->BoostPower = true;
}

void UiManager_Ballhit::ReviveGame() {
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::Instance->button, true, 1.0f);
}

void UiManager_Ballhit::MainPlay_btn() {
    if (GameManager_BallHit::Inst && GameManager_BallHit::Inst->Home_Panel)
        GameManager_BallHit::Inst->Home_Panel->SetActive(false);
}

void UiManager_Ballhit::RateUsBtn() {
    // The store address is a prefix to which the app's identifier is appended directly, with no
    // separator added.
    ah::AppServices::OpenURL(ah::AppServices::StoreUrl() + ah::AppServices::Identifier());
}

void UiManager_Ballhit::MoreGameBtn() {
    ah::AppServices::OpenURL(MoreGamesAddress);
}
