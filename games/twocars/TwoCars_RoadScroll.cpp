/*
 * Each frame in play, places the object below its starting height by a distance that wraps at the
 * dash spacing.
 */
#include "games/twocars/TwoCars_RoadScroll.h"

#include <cmath>

#include "core/MainGameManager.h"
#include "platform/engine/time.h"

void TwoCars_RoadScroll::OnStarted() {
    m_homeY = Object().LocalPosition().y;
}

void TwoCars_RoadScroll::OnFrame() {
    if (MainGameManager::gameMode != GameMode::Play || !Spawner || !(Spacing > 0)) return;
    // With Spacing 2, 1.9 plus a step of 0.3 leaves 0.2, so no travel is lost.
    m_offset = std::fmod(m_offset + Spawner->FallSpeed() * ah::Time::DeltaTime(), Spacing);
    ah::Vec3 p = Object().LocalPosition();
    Object().SetLocalPosition({p.x, m_homeY - m_offset, p.z});
}
