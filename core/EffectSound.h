#pragma once
// An effect of the sound manager, played the way the games play them: volume scaled for
// overlapping copies, at most full volume. Nothing plays without a sound manager.
#include "core/SoundManager.h"

void PlayEffect(Sound SoundManager::*clip);
