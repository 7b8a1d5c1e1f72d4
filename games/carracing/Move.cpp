/*
 * Moves its object along its own y axis, scaled by frame time, during Play.
 */
#include "games/carracing/Move.h"

#include "core/MainGameManager.h"
#include "platform/engine/time.h"

void Move::OnFrame() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    Object().Translate({0, Speed * ah::Time::DeltaTime(), 0}, ah::Space::Self);
}
