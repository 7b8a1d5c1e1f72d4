#pragma once
// Every scene of the hub, registered under its name and build index.
namespace ah {
class Engine;
}

#include <string>
#include <vector>

/// Registers every scene with `engine` (the Hub is build index 0).
void RegisterScenes(ah::Engine& engine);
/// Every scene's name, in the table's order; known before any engine exists.
std::vector<std::string> SceneNames();
