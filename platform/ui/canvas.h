#pragma once
// The root of a user interface: widgets below it draw in the 1080 x 1920 reference space, which
// the renderer scales to the window keeping the aspect (letterboxed, centred).
#include "platform/engine/scene_component.h"
#include "platform/math/vec.h"

namespace ah {

class Canvas : public SceneComponent {
    AH_COMPONENT(Canvas)
public:
    /// Canvases draw in ascending order; within one, widgets draw depth-first (children over
    /// parents, later siblings over earlier ones).
    int sortingOrder = 0;

    /// Widget commands get sortingOrder * kOrdersPerCanvas + their place in the canvas.
    static constexpr int kOrdersPerCanvas = 1000;

    /// Step 1: the first canvas to run in a frame handles the pointer for every canvas.
    void OnPlatformEvents() override;

    /// Screen pixels (origin bottom left) to reference pixels (the canvas covers the screen).
    static Vec2 ScreenToReference(Vec2 screenPixels);
    static Vec2 ReferenceToScreen(Vec2 reference);
    /// The screen pixel at the middle of a widget's rect: where a finger taps it.
    static Vec2 ScreenCentreOf(const SceneObject& widget);
    /// Screen pixels per reference pixel: min(width / 1080, height / 1920).
    static float ReferenceScale();

    /// The canvas an object belongs to: the nearest one at or above it, nullptr for none.
    static Canvas* Of(const SceneObject& obj);
    /// The sortingOrder for the screen commands of `obj`; false when its canvas is disabled.
    static bool DrawOrder(const SceneObject& obj, int& order);
    /// Number of active objects of the subtree that draw on this subtree's canvas.
    static int ActiveCount(const SceneObject& obj);
};

}  // namespace ah
