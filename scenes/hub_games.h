#pragma once
// The games the Hub offers, in the order of its buttons (from the scene table in scenes.cpp).
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace scenes {

struct HubGame {
    std::string scene;  ///< the scene's registered name ("DD_" + name reaches the game server)
    std::string title;  ///< the button's label
    ah::Color colour;
};

const std::vector<HubGame>& HubGames();

}  // namespace scenes
