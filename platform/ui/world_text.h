#pragma once
// Draws the Text on its object in the world, where no canvas is (counters on game objects). The
// Text itself stays disabled so it does not also draw as a widget.
#include "platform/engine/scene_component.h"

namespace ah {

class WorldText : public SceneComponent {
    AH_COMPONENT(WorldText)
public:
    float fontSize = 1;  ///< world units
    int sortingOrder = 0;

    void OnDraw(DrawList& list) override;
};

}  // namespace ah
