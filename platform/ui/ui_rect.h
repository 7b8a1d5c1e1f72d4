#pragma once
// The layout rectangle of a widget object, relative to its parent's rectangle (or to the whole
// reference space for a canvas). Units are reference pixels of the 1080 x 1920 space, origin at
// the bottom left.
#include "platform/engine/scene_component.h"
#include "platform/math/vec.h"

namespace ah {

class UiRect : public SceneComponent {
    AH_COMPONENT(UiRect)
public:
    /// Fractions of the parent rect; equal anchors pin a point, different ones stretch.
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    /// Position of the pivot relative to the anchor reference point, in reference pixels. The
    /// object's local position (x, y) adds to it, so animators that move objects move widgets.
    Vec2 anchoredPosition;
    /// Size added to the anchor span, in reference pixels.
    Vec2 sizeDelta{100, 100};
    /// The rect's own origin as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};

    struct Rect {
        float x, y, w, h;
    };
    /// Maps a rect's local coordinates (origin at its pivot, before its own parent chain) into
    /// the reference space: point = origin + x * axisX + y * axisY.
    struct Frame {
        Vec2 origin;
        Vec2 axisX{1, 0};
        Vec2 axisY{0, 1};
        Vec2 Apply(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
        Vec2 ApplyVector(Vec2 local) const { return axisX * local.x + axisY * local.y; }
        /// Reference point to local coordinates; false when the frame is degenerate (scale 0).
        bool Inverse(Vec2 reference, Vec2& local) const;
        bool InverseVector(Vec2 reference, Vec2& local) const;
    };

    /// The design size: a 9:16 screen shows exactly this space.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    /// The whole reference space: what a canvas covers. It is the design size grown along the
    /// screen's longer side, so a taller (or wider) screen shows more of it, never a letterbox:
    /// full-screen panels cover every pixel and edge anchors sit on the screen's edges.
    static Rect ReferenceRect();

    /// Where the rect lies on the canvas, in reference pixels, origin bottom left, after the
    /// scales of the chain (for a rotated chain: the unrotated box about the rotated centre).
    Rect ScreenRect() const;
    /// True when `referencePoint` lies inside the rect (rotation and scale honoured).
    bool Contains(Vec2 referencePoint) const;
    /// Width and height before any scale.
    Vec2 Size() const;
    /// The rect in its own frame: origin at the pivot, unscaled.
    Rect LocalRect() const;
    /// The rect in its parent's frame, before its own rotation and scale.
    Rect RectInParent() const;
    /// Counter-clockwise rotation in degrees accumulated along the chain.
    float ScreenRotation() const;

    // The same for any object: an object without a UiRect stretches over its parent's rect.
    static Rect ScreenRectOf(const SceneObject& obj);
    static bool ContainsPoint(const SceneObject& obj, Vec2 referencePoint);
    /// The frame of `obj` and its rect in that frame.
    static Frame FrameOf(const SceneObject& obj, Rect* localRect = nullptr);
    static float RotationOf(const SceneObject& obj);

    /// Everything a widget needs to draw itself, worked out in one pass.
    struct Placement {
        Vec2 center;        ///< reference pixels
        Vec2 size;          ///< after the chain's scales
        float rotationDeg;  ///< counter-clockwise
        float scale;        ///< the chain's vertical scale (for font sizes)
    };
    static Placement PlacementOf(const SceneObject& obj);
};

}  // namespace ah
