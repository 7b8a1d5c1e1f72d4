#pragma once
// A viewport whose `content` the pointer drags along the allowed axes, kept within bounds: the
// content never leaves a gap at the viewport's edges. The viewport is the content's parent rect.
// Components on the same object that implement DragHandler receive the drag events.
#include "platform/engine/ref.h"
#include "platform/math/vec.h"
#include "platform/ui/selectable.h"

namespace ah {

class SceneObject;
class UiRect;

class ScrollView : public Selectable {
    AH_COMPONENT(ScrollView)
public:
    bool horizontal = false, vertical = true;
    /// The object whose UiRect anchoredPosition moves.
    Ref<SceneObject> content;
    /// After a drag the content keeps moving and slows down.
    bool inertia = true;
    /// Share of the velocity left after one second of coasting.
    float decelerationRate = 0.135f;

    /// 0..1 per axis: x 0 = left edge shown, y 0 = bottom shown, 1 = the other end.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    /// Reference pixels per second of the content while it coasts or is dragged.
    Vec2 Velocity() const { return m_velocity; }
    void SetVelocity(Vec2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = {}; }
    bool IsDragging() const { return m_dragging; }
    /// A viewport keeps its background's colour whatever the pointer does.
    Color TransitionTint() const override { return Color::White(); }
    bool HandlesDrag() const override { return true; }

    /// Drag events, sent by the event system (tests may call them directly).
    void BeginDrag(const PointerEventData& event);
    void Drag(const PointerEventData& event);
    void EndDrag(const PointerEventData& event);

    /// Step 6: coasting.
    void OnEngineAdvance(float scaledDt, float unscaledDt) override;

private:
    UiRect* ContentRect() const;
    /// `position` for the content, moved back inside the bounds along the scrolling axes.
    Vec2 Clamped(const UiRect& rect, Vec2 position) const;
    template <class Fn>
    void Forward(const char* what, Fn&& fn);

    Vec2 m_velocity;
    Vec2 m_contentStart;
    Vec2 m_pointerStart;
    Vec2 m_previous;
    bool m_dragging = false;
};

}  // namespace ah
