/*
 * Decides whether two fixtures may collide by looking up their layers in the Physics2D table.
 */
#include "platform/physics/layer_filter.h"

#include "platform/physics/physics2d.h"

namespace ah {

bool LayerFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    return Physics2D::GetLayerCollision(fixtureA->GetFilterData().categoryBits,
                                        fixtureB->GetFilterData().categoryBits);
}

b2Filter LayerFilter::ForLayer(int layer) {
    b2Filter f;
    // A number, not a bit mask: layer 31 is stored as 31, which fits in 16 bits.
    f.categoryBits = static_cast<uint16>(layer);
    f.maskBits = 0xFFFF;
    f.groupIndex = 0;
    return f;
}

}  // namespace ah
