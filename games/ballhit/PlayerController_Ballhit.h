#pragma once
// The Ball Hit player: climbs to the newest platform, fires bullets while the screen is held
// (boost bullets by itself while the boost runs) and dies on a wall or on any hit of its body.
#include "platform/engine/engine.h"

class PlayerController_Ballhit : public ah::SceneComponent {
    AH_COMPONENT(PlayerController_Ballhit)
public:
    /// May fire normal bullets; decided anew at every physics step.
    bool IsCanFire = false;
    /// A gift box is opening: no normal bullets.
    bool GiftOpan = false;
    /// Tagged "Bullet".
    ah::ObjectTemplate Bullet_prefab;
    /// Tagged "BoostBullet".
    ah::ObjectTemplate BoostBullet_prefab;
    ah::ObjectTemplate BlastEffact_prefab;
    /// Where bullets start.
    ah::Ref<ah::SceneObject> Bullet_Spawn_pos;
    /// Newtons, for one physics step.
    float Bullet_Fire_Force = 0;
    /// Seconds between shots.
    float Bullet_Fire_Rate = 0;
    /// Units per second of the climb.
    float PlayerMoveSpeed = 0;

    void OnFrame() override;
    void OnFixedStep() override;
    void OnHitBegin(const ah::Hit& hit) override;

    void FireBullet();
    void FireBoostBullet();
    /// A normal bullet hit a wall.
    void KillPlayer();

    float TimeSinceShot() const { return TimeConter; }

private:
    void Fire(const ah::ObjectTemplate& prefab);

    float TimeConter = 0;
    bool m_standing = false;  // at the newest platform's standing point after the last step
};
