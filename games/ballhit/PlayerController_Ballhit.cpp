/*
 * Moves the player to the current platform's first standing point in physics steps and fires from
 * the frame update. Both kinds of bullet share one timer and the same Fire routine. The two death
 * paths, a hit on the body and KillPlayer, set the game mode to Over, report the end through
 * UiManager and deactivate the player.
 */
#include "games/ballhit/PlayerController_Ballhit.h"

#include "core/MainGameManager.h"
#include "core/Vibration.h"
#include "games/ballhit/BallHitCommon.h"
#include "games/ballhit/GameManager_BallHit.h"
#include "games/ballhit/Platform_Mangamant.h"
#include "platform/anim/animator.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "screens/UiManager.h"

namespace {

void RunOver() {
    if (UiManager* ui = UiManager::OfScene()) ui->Retry_Btn_Press();
}

}  // namespace

void PlayerController_Ballhit::OnFrame() {
    const GameManager_BallHit* manager = GameManager_BallHit::Inst.Get();
    const bool boost = manager && manager->BoostPower;
    const float dt = ah::Time::DeltaTime();
    // A new press restarts the wait, so the first shot comes one interval after the press and
    // quick tapping cannot beat the fire rate.
    if (ah::Input::PointerDown()) TimeConter = 0;
    // Standing at the point is asked too: a frame without a physics step would otherwise keep a
    // `true` that the count-up wrote while the player was still climbing.
    if (ah::Input::PointerHeld() && IsCanFire && m_standing &&
        MainGameManager::gameMode == GameMode::Play && !boost && !GiftOpan) {
        TimeConter += dt;
        // The timer must exceed the rate: with a rate of 0.25 s and frames of 0.125 s, the third
        // frame fires.
        if (TimeConter > Bullet_Fire_Rate) {
            TimeConter = 0;
            FireBullet();
        }
    } else if (boost) {
        TimeConter += dt;
        if (TimeConter > Bullet_Fire_Rate) {
            TimeConter = 0;
            FireBoostBullet();
        }
    }
}

void PlayerController_Ballhit::OnFixedStep() {
    const GameManager_BallHit* manager = GameManager_BallHit::Inst.Get();
    // Without a platform or its first point the player stays put and IsCanFire keeps its last
    // value.
    if (!manager || !manager->CurratPlatform) return;
    auto* platform = manager->CurratPlatform->GetComponent<Platform_Mangamant>();
    if (!platform || platform->PlayerPosList.empty() || !platform->PlayerPosList[0]) return;
    const ah::Vec3 target = platform->PlayerPosList[0]->Position();
    ah::SceneObject& self = Object();
    self.SetPosition(
        ballhit::MoveTowards(self.Position(), target, PlayerMoveSpeed * ah::Time::DeltaTime()));
    // When a new platform becomes current the target changes, so this turns false and firing stops
    // until the player arrives.
    m_standing = self.Position() == target;
    IsCanFire = m_standing;
}

void PlayerController_Ballhit::OnHitBegin(const ah::Hit& /*hit*/) {
    if (GameManager_BallHit* manager = GameManager_BallHit::Inst.Get())
        manager->MyInvoke(1, manager->Over_Panel);
    // Over stops the normal fire in OnFrame and the interception's gauge.
    MainGameManager::gameMode = GameMode::Over;
    if (BlastEffact_prefab.IsSet())
        ah::Instantiate(BlastEffact_prefab, Object().Position(), ah::Quat::Identity());
    // The run's coins are paid through the screen controller whichever way the player dies.
    RunOver();
    Object().SetActive(false);
}

void PlayerController_Ballhit::FireBullet() {
    Fire(Bullet_prefab);
}

void PlayerController_Ballhit::FireBoostBullet() {
    Fire(BoostBullet_prefab);
}

void PlayerController_Ballhit::Fire(const ah::ObjectTemplate& prefab) {
    Vibration::Vibrate(10);
    if (auto* animator = Object().GetComponent<ah::Animator>()) animator->Play("Fire");
    if (!prefab.IsSet()) return;
    // Without a spawn point the bullet starts at the player's own position.
    const ah::Vec3 at = Bullet_Spawn_pos ? Bullet_Spawn_pos->Position() : Object().Position();
    ah::SceneObject* bullet = ah::Instantiate(prefab, at, ah::Quat::Identity());
    if (auto* body = bullet->GetComponent<ah::Body2D>())
        body->AddForce(ah::Vec2{0, 1} * Bullet_Fire_Force);
    // A bullet that strikes nothing is removed after a second, so misses do not pile up.
    ah::Destroy(bullet, 1);
}

// Called by a wall struck by a normal bullet; unlike OnHitBegin, it does not ask the manager for
// Over_Panel.
void PlayerController_Ballhit::KillPlayer() {
    Vibration::Vibrate(100);
    MainGameManager::gameMode = GameMode::Over;
    if (BlastEffact_prefab.IsSet())
        ah::Instantiate(BlastEffact_prefab, Object().Position(), ah::Quat::Identity());
    RunOver();
    Object().SetActive(false);
}
