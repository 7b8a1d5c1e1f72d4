#include "scenes/scenes.h"

#include "platform/engine/engine.h"
#include "scenes/hub_games.h"

namespace scenes {
void BuildHub();
void BuildAvoidBox();
void BuildBallHit();
void BuildCarRacing();
void BuildTwoCars();
void BuildLooper();
void BuildColorPath();

const std::vector<HubGame>& HubGames() {
    static const std::vector<HubGame> games = {
        {"AvoidBox", "Avoid Box", ah::Color::Rgb8(255, 112, 98)},
        {"BallHit", "Ball Hit", ah::Color::Rgb8(98, 182, 255)},
        {"TwoCars", "Two Cars", ah::Color::Rgb8(255, 196, 80)},
        {"CarRacing", "Car Racing", ah::Color::Rgb8(150, 230, 110)},
        {"Looper", "Looper", ah::Color::Rgb8(170, 120, 255)},
        {"ColorPath", "Color Path", ah::Color::Rgb8(255, 120, 200)},
    };
    return games;
}
}  // namespace scenes

void RegisterScenes(ah::Engine& engine) {
    engine.RegisterScene("Hub", 0, scenes::BuildHub);
    engine.RegisterScene("BallHit", 1, scenes::BuildBallHit);
    engine.RegisterScene("CarRacing", 3, scenes::BuildCarRacing);
    engine.RegisterScene("ColorPath", 4, scenes::BuildColorPath);
    engine.RegisterScene("Looper", 6, scenes::BuildLooper);
    engine.RegisterScene("AvoidBox", 8, scenes::BuildAvoidBox);
    engine.RegisterScene("TwoCars", 9, scenes::BuildTwoCars);
}
