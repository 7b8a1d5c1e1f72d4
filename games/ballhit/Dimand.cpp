/*
 * The first hit by an active object uses up both that object and the diamond, pays the coin and,
 * if a manager is alive, extends the platform chain.
 */
#include "games/ballhit/Dimand.h"

#include "core/Actionmanagment.h"
#include "games/ballhit/BallHitCommon.h"
#include "games/ballhit/GameManager_BallHit.h"

namespace {
constexpr double kOldPlatformLinger = 3;
}

void Dimand::OnHitBegin(const ah::Hit& hit) {
    // One diamond pays once, even when two bullets reach it in the same step.
    if (m_taken || !hit.other || !hit.other->ActiveInHierarchy()) return;
    m_taken = true;
    Actionmanagment::temp();
    ballhit::Consume(hit.other);
    if (DimandEffact.IsSet())
        ah::Instantiate(DimandEffact, Object().Position(), ah::Quat::Identity());
    if (GameManager_BallHit* manager = GameManager_BallHit::Inst.Get()) {
        // Remembered first, because CreatePlatform overwrites CurratPlatform with the new
        // platform; the old one then lingers for 3 seconds.
        ah::Ref<ah::SceneObject> old = manager->CurratPlatform;
        manager->CreatePlatform();
        ah::Destroy(old.Get(), kOldPlatformLinger);
    }
    ballhit::Consume(&Object());
}
