#pragma once
// Marks a Color Path coin; the player does the picking up.
#include "platform/engine/engine.h"

class CoinScript : public ah::SceneComponent {
    AH_COMPONENT(CoinScript)
};
