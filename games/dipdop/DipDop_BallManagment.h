#pragma once
// The Dip Dop ball: in play it rolls right at the manager's speed; a press on the lower half
// pushes it down hard. Landing on a safe block scores and bounces; any other touch ends the
// run. Stars are coins. Out of play it hangs frozen with its velocity saved.
#include "core/TouchOnce.h"
#include "platform/engine/engine.h"
#include "platform/math/vec.h"

class DipDop_BallManagment : public ah::SceneComponent {
    AH_COMPONENT(DipDop_BallManagment)
public:
    /// A particle burst shown where the ball hits something.
    ah::ObjectTemplate BallCallEffect;

    void OnStarted() override;
    void OnFrame() override;
    void OnHitBegin(const ah::Hit& hit) override;
    void OnOverlapBegin(ah::SceneObject& other) override;

    /// Dynamic again with the saved velocity; for the scene's controls.
    void SetOldVelocity();

private:
    void HitEffect(ah::Vec2 point, ah::SceneObject& hit);

    ah::Vec3 OldVelocity;
    TouchOnce m_touches;
};
