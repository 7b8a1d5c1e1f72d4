/*
 * Stateless helpers: a capped step, a removal that hides first, and player lookups that search by
 * name on each call, so callers must handle nullptr.
 */
#include "games/ballhit/BallHitCommon.h"

#include "games/ballhit/PlayerController_Ballhit.h"

namespace ballhit {

ah::Vec3 MoveTowards(ah::Vec3 current, ah::Vec3 target, float maxDelta) {
    const ah::Vec3 delta = target - current;
    const float distance = delta.Length();
    // The zero test matters only for a negative maxDelta, where it prevents a division by zero.
    if (distance <= maxDelta || distance == 0) return target;
    return current + delta / distance * maxDelta;
}

void Consume(ah::SceneObject* obj) {
    // Null and already dead objects are accepted and ignored.
    if (!obj || !obj->IsAlive()) return;
    obj->SetActive(false);
    ah::Destroy(obj);
}

ah::SceneObject* ActivePlayer() {
    return ah::Find("Player");
}

PlayerController_Ballhit* ActivePlayerController() {
    ah::SceneObject* player = ActivePlayer();
    return player ? player->GetComponent<PlayerController_Ballhit>() : nullptr;
}

}  // namespace ballhit
