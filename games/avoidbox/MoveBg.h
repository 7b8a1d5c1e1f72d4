#pragma once
// The far background chain.
#include "games/avoidbox/BackgroundTile.h"

class MoveBg : public BackgroundTile<MoveBg> {
    AH_COMPONENT(MoveBg)
};
