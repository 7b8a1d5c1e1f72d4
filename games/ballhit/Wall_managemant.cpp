/*
 * Decides what a bullet does to a wall by its tag. "Bullet" undoes a boost that is starting and
 * then kills the player; "BoostBullet" ends the boost and consumes both wall and bullet. Hits with
 * other tags change nothing.
 */
#include "games/ballhit/Wall_managemant.h"

#include "games/ballhit/BallHitCommon.h"
#include "games/ballhit/GameManager_BallHit.h"
#include "games/ballhit/PlayerController_Ballhit.h"
#include "games/ballhit/UiManager_Ballhit.h"
#include "platform/engine/log.h"

void Wall_managemant::OnHitBegin(const ah::Hit& hit) {
    // A bullet already used up earlier in this step no longer counts.
    if (!hit.other || !hit.other->ActiveInHierarchy()) return;
    GameManager_BallHit* manager = GameManager_BallHit::Inst.Get();
    if (hit.other->CompareTag("Bullet")) {
        PlayerController_Ballhit* player = ballhit::ActivePlayerController();
        if (!player) return;
        // A boost still waiting out its slow motion must be cancelled, or it would switch
        // BoostPower on after the run has ended.
        if (auto* buttons = ah::Engine::Get().FindOfType<UiManager_Ballhit>(true))
            buttons->CancelScheduled("BoostPowerActivate");
        if (manager) {
            manager->SlowMotionDeactive();
            if (manager->BlinkEffact) manager->BlinkEffact->SetActive(true);
        }
        player->KillPlayer();
    } else if (hit.other->CompareTag("BoostBullet")) {
        if (manager) {
            // One boost bullet on a wall is enough to end the boost; the next boost needs the
            // button again.
            manager->BoostPower = false;
            if (manager->WallBlastParticle_Prefab.IsSet())
                ah::Destroy(ah::Instantiate(manager->WallBlastParticle_Prefab,
                                            {hit.point.x, hit.point.y, 0}, ah::Quat::Identity()),
                            3);
        }
        ballhit::Consume(&Object());
        ballhit::Consume(hit.other);
    }
}

void Wall_managemant::OnOverlapBegin(ah::SceneObject& /*other*/) {
    ah::Log::Info("NearMiss");
}
