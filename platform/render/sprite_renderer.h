#pragma once
// Draws a named shape at its object in the world: centred on the world position, sized in world
// units times the object's world scale, turned by its world z rotation.
#include <string>

#include "platform/engine/scene_component.h"
#include "platform/engine/tintable.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace ah {

class SpriteRenderer : public SceneComponent, public Tintable {
    AH_COMPONENT(SpriteRenderer)
public:
    std::string shape = "box";
    Color color;
    /// World units before the object's scale.
    Vec2 size{1, 1};
    /// The picture's centre relative to the object's origin, in the object's own (scaled and
    /// turned) axes: a picture can lie away from the point its object turns about.
    Vec2 offset;
    /// Higher draws over lower; ties go by z (farther first).
    int sortingOrder = 0;

    Color TintColor() const override { return color; }
    void SetTintColor(Color c) override { color = c; }

    void OnDraw(DrawList& list) override;
};

}  // namespace ah
