/*
 * Moves the object by Speed times the frame time; outside Play it stays put.
 */
#include "core/MoveDowun.h"

#include "core/MainGameManager.h"
#include "platform/engine/time.h"

void MoveDowun::OnFrame() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    Object().Translate({0, -Speed * ah::Time::DeltaTime(), 0}, ah::Space::Self);
}
