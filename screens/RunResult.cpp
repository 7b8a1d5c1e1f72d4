/*
 * When the panel is shown, this takes the run's coins and score, raises the scene's stored best if
 * it was beaten, and then writes the labels, so a new record already appears as the best.
 */
#include "screens/RunResult.h"

#include <algorithm>

#include "core/Actionmanagment.h"
#include "platform/store/preference_store.h"

std::string RunResult::BestKey(const std::string& scene) {
    return "BestScore_" + scene;
}

int RunResult::Best(const std::string& scene) {
    return ah::PreferenceStore::GetInt(BestKey(scene), 0);
}

void RunResult::OnActivated() {
    const int coins = Actionmanagment::gm_c;
    const int score = Score ? Score() : coins;
    const std::string scene = ah::Engine::Get().ActiveSceneName();
    const int stored = Best(scene);
    // With 40 stored, a score of 55 is saved and shown as best; a score of 30 leaves 40 in place.
    const int best = std::max(stored, score);
    if (best != stored) ah::PreferenceStore::SetInt(BestKey(scene), best);
    if (RunCoins_txt)
        RunCoins_txt->text = "+" + std::to_string(coins) + (coins == 1 ? " coin" : " coins");
    if (Score_txt)
        Score_txt->text = "Score " + std::to_string(score) + "   Best " + std::to_string(best);
}
