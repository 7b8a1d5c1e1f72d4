/*
 * Moves, scales or fills one enemy per fixed step in Play, based on its distance to the player.
 * GameManager_Looper sets the flag, and StopPos for a moving enemy, right after creating it.
 */
#include "games/looper/EnamyManagment.h"

#include "core/MainGameManager.h"
#include "platform/engine/time.h"

void EnamyManagment::OnStarted() {
    OldSize = Object().LocalScale().x;
    NewSize = OldSize * 3;
    m_player = ah::FindWithTag("Player");
}

void EnamyManagment::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    if (!m_player) {
        m_player = ah::FindWithTag("Player");
        if (!m_player) return;
    }
    ah::SceneObject& self = Object();
    const float dt = ah::Time::DeltaTime();
    const float d = ah::Vec3::Distance(self.Position(), m_player->Position());
    if (FillAnim) {
        if (d < 3 && self.ChildCount() > 0) {
            ah::SceneObject* fill = self.Child(0);
            fill->SetLocalScale(ah::Vec3::Lerp(fill->LocalScale(), ah::Vec3::One(), 5 * dt));
        }
    } else if (TwoToOne) {
        if (d < 4) {
            // The target y is the enemy's own, so it slides sideways to the centre line without
            // changing height.
            ah::Vec3 p = self.Position();
            self.SetPosition(ah::Vec3::Lerp(p, {0, p.y, 0}, 5 * dt));
        }
    } else if (SmallToBig) {
        if (d < 4)
            self.SetLocalScale(
                ah::Vec3::Lerp({OldSize, OldSize, 0}, {NewSize, NewSize, 0}, 20 * dt));
    } else if (Moveble) {
        // The factor is dt alone, a fifth of the sideways slide's rate.
        if (d < 4) self.SetPosition(ah::Vec3::Lerp(self.Position(), StopPos, dt));
    }
}
