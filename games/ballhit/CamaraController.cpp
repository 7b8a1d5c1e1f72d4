/*
 * Looks the player up once at the start, then closes part of the gap to its position plus offset
 * on each fixed step; without a live player the camera stays put.
 */
#include "games/ballhit/CamaraController.h"

#include "platform/engine/time.h"

void CamaraController::OnStarted() {
    Player = ah::Find("Player");
}

void CamaraController::OnFixedStep() {
    if (!Player) return;
    ah::SceneObject& self = Object();
    self.SetPosition(ah::Vec3::Lerp(self.Position(), Player->Position() + offset,
                                    speed * ah::Time::DeltaTime()));
}
