#include "scenes/scenes.h"

#include "platform/engine/engine.h"
#include "scenes/hub_games.h"

// Every scene, one row each: name (what the game server sees after "DD_"), build index, and the
// Hub button's title and colour. A scene without a title gets no button; the Hub's buttons follow
// the rows' order. A scene's builder is Build<name>.
#define AH_SCENE_TABLE(SCENE)                         \
    SCENE(Hub, 0, nullptr, 0, 0, 0)                   \
    SCENE(AvoidBox, 8, "Avoid Box", 255, 112, 98)     \
    SCENE(BallHit, 1, "Ball Hit", 98, 182, 255)       \
    SCENE(TwoCars, 9, "Two Cars", 255, 196, 80)       \
    SCENE(CarRacing, 3, "Car Racing", 150, 230, 110)  \
    SCENE(DipDop, 5, "Dip Dop", 90, 220, 160)         \
    SCENE(BumpyWheel, 2, "Bumpy Wheel", 255, 90, 110) \
    SCENE(Looper, 6, "Looper", 170, 120, 255)         \
    SCENE(ColorPath, 4, "Color Path", 255, 120, 200)

namespace scenes {

#define AH_SCENE_BUILDER(name, index, title, r, g, b) void Build##name();
AH_SCENE_TABLE(AH_SCENE_BUILDER)
#undef AH_SCENE_BUILDER

namespace {

struct SceneRow {
    const char* name;
    int buildIndex;
    void (*build)();
    const char* title;
    ah::Color colour;
};

#define AH_SCENE_ROW(name, index, title, r, g, b) \
    {#name, index, Build##name, title, ah::Color::Rgb8(r, g, b)},
const SceneRow kScenes[] = {AH_SCENE_TABLE(AH_SCENE_ROW)};
#undef AH_SCENE_ROW

}  // namespace

const std::vector<HubGame>& HubGames() {
    static const std::vector<HubGame> games = [] {
        std::vector<HubGame> out;
        for (const SceneRow& row : kScenes)
            if (row.title) out.push_back({row.name, row.title, row.colour});
        return out;
    }();
    return games;
}

}  // namespace scenes

void RegisterScenes(ah::Engine& engine) {
    for (const scenes::SceneRow& row : scenes::kScenes)
        engine.RegisterScene(row.name, row.buildIndex, row.build);
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const scenes::SceneRow& row : scenes::kScenes) names.emplace_back(row.name);
    return names;
}
