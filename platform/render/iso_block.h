#pragma once
// Blocks seen from above at an angle. The playing surface (world z of the objects does not
// matter) is drawn to scale through the main camera, so sprites, trails and taps on it need no
// projection of their own; height is shown by a fixed slant in the camera's frame, so when the
// camera turns or zooms the blocks keep showing their top face and the two side faces that look
// towards the bottom of the screen, each shaded by how far it turns from the viewer.
#include "platform/engine/scene_component.h"
#include "platform/engine/tintable.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace ah {

struct DrawView;

class IsoProjection {
public:
    /// Screen units a point moves per unit of height, and the direction it moves in the camera's
    /// frame (up and a little to the right, so both a front and a left face show).
    static constexpr float kRise = 0.55f;
    static constexpr float kRiseAngleDeg = 70;
    /// World-plane offset that draws a point `height` above the surface through `view`.
    static Vec2 HeightOffset(const DrawView& view, float height);
};

/// A light whose colour tints every IsoBlock (several lights average their colours).
class IsoLight : public SceneComponent {
    AH_COMPONENT(IsoLight)
public:
    Color color = Color::White();
    /// The mean colour of the active lights, white when there is none.
    static Color Tint();
};

class IsoBlock : public SceneComponent, public Tintable {
    AH_COMPONENT(IsoBlock)
public:
    /// Footprint on the surface in local units (scaled by the object's world x and y scale),
    /// centred on `offset`, turned with the object's world z rotation.
    Vec2 size{1, 1};
    Vec2 offset;
    /// Height of the top face above the surface, and the block's height below it (in units).
    float top = 0;
    float depth = 0.5f;
    /// Colour of the top face; side faces are darker.
    Color color = Color::White();
    /// Side faces draw at this order, the top face at the next one.
    int sortingOrder = 0;

    Color TintColor() const override { return color; }
    void SetTintColor(Color c) override { color = c; }

    /// Darkening of a side face whose outward normal is `normalInView` (camera frame, unit).
    static float SideShade(Vec2 normalInView);

    void OnDraw(DrawList& list) override;
};

}  // namespace ah
