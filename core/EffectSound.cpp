/*
 * Resolves the member pointer on the live SoundManager, so callers need no instance of their own.
 */
#include "core/EffectSound.h"

void PlayEffect(Sound SoundManager::*clip) {
    if (SoundManager* sm = SoundManager::Instance.Get()) sm->PlaySound(sm->*clip, true, 1.0f);
}
