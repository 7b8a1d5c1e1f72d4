/*
 * Moves a star tile down during play; once below min it goes to the top and becomes the tile from
 * which the next wrap is measured.
 */
#include "games/avoidbox/moveSTarBg.h"

#include "core/MainGameManager.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

void moveSTarBg::OnCreated() {
    if (thisislast) LastPos = &Object();
}

void moveSTarBg::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    ah::SceneObject& self = Object();
    self.Translate({0, -Speed * ah::Time::DeltaTime(), 0}, ah::Space::Self);
    ah::Vec3 p = self.Position();
    if (p.y >= min) return;
    if (!LastPos) {
        // A chain without a live top tile cannot wrap; the scene lacks its `thisislast` tile.
        if (!m_reportedNoTop)
            ah::Log::Error("moveSTarBg on \"" + self.Name() + "\": no top tile to wrap to");
        // Keeps the error to one per tile, not one per fixed step.
        m_reportedNoTop = true;
        return;
    }
    // With the top tile at y 10, this one lands at 22.45.
    self.SetPosition({p.x, LastPos->Position().y + kSpacing, p.z});
    LastPos = &self;
}
