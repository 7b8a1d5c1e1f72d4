#pragma once
// The run-over panel's summary: what the run earned, its score and the game's best score. It
// sits on the panel and fills itself each time the panel is shown.
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class RunResult : public ah::SceneComponent {
    AH_COMPONENT(RunResult)
public:
    ah::Ref<ah::Text> RunCoins_txt;
    ah::Ref<ah::Text> Score_txt;
    /// The run's score, for games that keep one; unset, the run's coins are its score.
    std::function<int()> Score;

    /// The preference key of a scene's best score.
    static std::string BestKey(const std::string& scene);
    /// The best score kept for `scene` (0 before its first run).
    static int Best(const std::string& scene);

    void OnActivated() override;
};
