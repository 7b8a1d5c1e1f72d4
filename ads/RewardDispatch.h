#pragma once
// What a paid rewarded video turns into, by the request's key: the doubled run upload, the
// shortened wheel wait, nothing, or a logged unknown key. Keys compare exactly.
#include <string>

#include "screens/UiManager.h"

/// Runs the reward of `Key`. `doubleGame` is the game name a "Getdouble" upload carries; its
/// coins are sent once and credited twice. A doubled run that was already settled another
/// way (declined, timed out) is not uploaded again.
void Reward_Dispatch(const std::string& Key, const std::string& doubleGame, int temp_Coins);

/// The controller of the scene on screen shows or hides one of its panels; nothing when the
/// scene has none.
void SetCanvasPanel(ah::Ref<ah::SceneObject> UiManager::*panel, bool shown);
