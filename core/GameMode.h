#pragma once
// The run state every game, the screen controller and the connectivity watcher share.
#include <cstdint>

enum class GameMode : int32_t { Start = 0, Play = 1, Pause = 2, Over = 3 };
