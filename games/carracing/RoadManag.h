#pragma once
// A road tile of a column: when the player's car leaves its trigger area the tile jumps by `pos`,
// to the far end of the column, so the road never ends.
#include "platform/engine/engine.h"

class RoadManag : public ah::SceneComponent {
    AH_COMPONENT(RoadManag)
public:
    /// How far the tile jumps; the column's length along the road.
    ah::Vec3 pos;

    void OnOverlapEnd(ah::SceneObject& other) override;
};
