#pragma once
// Box2D's filter bits are 16 wide; our 32 layers go through this filter instead. Each fixture's
// categoryBits holds its object's layer number.
#include <box2d/box2d.h>

namespace ah {

class LayerFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    static b2Filter ForLayer(int layer);
};

}  // namespace ah
