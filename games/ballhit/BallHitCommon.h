#pragma once
// Small helpers the Ball Hit components share.
#include "platform/engine/engine.h"

class PlayerController_Ballhit;

namespace ballhit {

/// Straight-line move from `current` towards `target` by at most `maxDelta`; lands exactly on
/// the target when it is within reach.
ah::Vec3 MoveTowards(ah::Vec3 current, ah::Vec3 target, float maxDelta);

/// Removes an object that something has used up (a bullet on its target). It is hidden at once,
/// so a later contact of the same frame cannot count it again.
void Consume(ah::SceneObject* obj);

/// The active object named "Player", or nullptr.
ah::SceneObject* ActivePlayer();
/// Its controller, or nullptr.
PlayerController_Ballhit* ActivePlayerController();

}  // namespace ballhit
