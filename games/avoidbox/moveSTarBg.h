#pragma once
// The star chain, scrolling on its own in front of the far background.
#include "games/avoidbox/BackgroundTile.h"

class moveSTarBg : public BackgroundTile<moveSTarBg> {
    AH_COMPONENT(moveSTarBg)
};
