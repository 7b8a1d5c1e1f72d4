#include "scenes/scenes.h"

#include "platform/engine/engine.h"
#include "scenes/hub_games.h"

namespace scenes {
void BuildHub();
void BuildAvoidBox();

const std::vector<HubGame>& HubGames() {
    static const std::vector<HubGame> games = {
        {"AvoidBox", "Avoid Box", ah::Color::Rgb8(255, 112, 98)},
    };
    return games;
}
}  // namespace scenes

void RegisterScenes(ah::Engine& engine) {
    engine.RegisterScene("Hub", 0, scenes::BuildHub);
    engine.RegisterScene("AvoidBox", 8, scenes::BuildAvoidBox);
}
