#pragma once
// Every scene of the hub, registered under its name and build index.
namespace ah {
class Engine;
}

/// Registers every scene with `engine` (the Hub is build index 0).
void RegisterScenes(ah::Engine& engine);
