/*
 * Moves a content rect within its parent rect by dragging, by coasting and by normalized position,
 * writing anchoredPosition each time. BeginDrag records the starting points, Drag places the
 * content relative to them and measures its velocity, and EndDrag leaves that velocity for
 * OnEngineAdvance to wear down. Dragging and coasting pass their target through Clamped. The drag
 * calls then go on to the DragHandler components beside the view; Drag and EndDrag do nothing
 * without a BeginDrag.
 */
#include "platform/ui/scroll_view.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/ui_rect.h"

namespace ah {
namespace {

struct Bounds {
    UiRect::Rect view;     // the viewport, in the content's parent frame
    UiRect::Rect content;  // the content there, at its current position
};

bool BoundsOf(const UiRect& rect, Bounds& out) {
    const SceneObject* parent = rect.Object().Parent();
    if (!parent) return false;
    UiRect::FrameOf(*parent, &out.view);
    out.content = rect.RectInParent();
    return true;
}

// Where the content's low edge may be along one axis and how far it may travel.
void Expand(float& cMin, float& cSize, float vSize, float pivot) {
    // With a view of 100, content of 60 and pivot 1, the low edge drops by 40 and the size becomes
    // 100, so AxisOffset finds no gap once the content touches the high end.
    if (cSize < vSize) {
        // Smaller content rests where its pivot puts it.
        cMin -= (vSize - cSize) * pivot;
        cSize = vSize;
    }
}

// Returns the shift that closes a gap, or 0. For a view from 0 to 100 and content 300 long, a low
// edge at 20 gives -20; one at -250 puts the high edge at 50 and gives +50.
float AxisOffset(float cMin, float cSize, float vMin, float vSize, float pivot) {
    Expand(cMin, cSize, vSize, pivot);
    if (cMin > vMin) return vMin - cMin;
    if (cMin + cSize < vMin + vSize) return vMin + vSize - (cMin + cSize);
    return 0;
}

}  // namespace

UiRect* ScrollView::ContentRect() const {
    SceneObject* c = content.Get();
    return c ? c->GetComponent<UiRect>() : nullptr;
}

Vec2 ScrollView::Clamped(const UiRect& rect, Vec2 position) const {
    Bounds b;
    if (!BoundsOf(rect, b)) return position;
    // The bounds are measured where the content stands now, so the proposed move is added before
    // testing them.
    Vec2 shift = position - rect.anchoredPosition;
    float cx = b.content.x + shift.x, cy = b.content.y + shift.y;
    if (horizontal) position.x += AxisOffset(cx, b.content.w, b.view.x, b.view.w, rect.pivot.x);
    if (vertical) position.y += AxisOffset(cy, b.content.h, b.view.y, b.view.h, rect.pivot.y);
    return position;
}

Vec2 ScrollView::NormalizedPosition() const {
    const UiRect* rect = ContentRect();
    Bounds b;
    if (!rect || !BoundsOf(*rect, b)) return {};
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        float range = cSize - vSize;
        // Content 300 long with its low edge at -50, in a view from 0 to 100, has a range of 200
        // and gives 0.25. Content that fits has no range and gives 0.
        return range > 0 ? Clamp01((vMin - cMin) / range) : 0.f;
    };
    return {axis(b.content.x, b.content.w, b.view.x, b.view.w),
            axis(b.content.y, b.content.h, b.view.y, b.view.h)};
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    UiRect* rect = ContentRect();
    Bounds b;
    if (!rect || !BoundsOf(*rect, b)) return;
    auto shift = [](float n, float cMin, float cSize, float vMin, float vSize) {
        float range = cSize - vSize;
        if (!(range > 0) || !std::isfinite(n)) return 0.f;
        // The inverse of NormalizedPosition: 0.25 of a range of 200 wants the low edge 50 below
        // the view's, and subtracting cMin turns that into a shift from the present place.
        return (vMin - Clamp01(n) * range) - cMin;
    };
    rect->anchoredPosition.x += shift(position.x, b.content.x, b.content.w, b.view.x, b.view.w);
    rect->anchoredPosition.y += shift(position.y, b.content.y, b.content.h, b.view.y, b.view.h);
    // Leftover coasting would carry the content away from the position just set.
    m_velocity = {};
}

template <class Fn>
void ScrollView::Forward(const char* what, Fn&& fn) {
    // Collected before the calls, so a handler that adds a component does not disturb the loop
    // over the component list.
    std::vector<DragHandler*> handlers;
    for (auto& c : Object().Components())
        if (c.get() != this && c->IsCreated() && !c->IsRemoved())
            if (auto* h = dynamic_cast<DragHandler*>(c.get())) handlers.push_back(h);
    for (DragHandler* h : handlers) {
        try {
            fn(*h);
        } catch (const std::exception& e) {
            Log::Error(std::string(what) + " handler on \"" + Object().Name() +
                       "\" failed: " + e.what());
        }
    }
}

void ScrollView::BeginDrag(const PointerEventData& event) {
    m_dragging = true;
    m_velocity = {};
    // From the press, so the content stays under the finger through the drag threshold too.
    m_pointerStart = event.pressPosition;
    if (UiRect* rect = ContentRect()) m_contentStart = m_previous = rect->anchoredPosition;
    Forward("OnBeginDrag", [&](DragHandler& h) { h.OnBeginDrag(event); });
}

void ScrollView::Drag(const PointerEventData& event) {
    if (!m_dragging) return;
    if (UiRect* rect = ContentRect()) {
        // Pointer travel in the viewport's own units.
        Vec2 travel = event.position - m_pointerStart;
        Vec2 local = travel;
        if (const SceneObject* parent = rect->Object().Parent())
            UiRect::FrameOf(*parent).InverseVector(travel, local);
        // Measured from the start of the drag, not from the last frame: after pulling 50 past an
        // edge, the pointer must come back 50 before the content moves.
        Vec2 target = m_contentStart + Vec2{horizontal ? local.x : 0, vertical ? local.y : 0};
        target = Clamped(*rect, target);
        rect->anchoredPosition = target;
        float dt = Time::UnscaledDeltaTime();
        // Taken from the clamped movement, so content held at an edge has no velocity. A zero time
        // step keeps the last velocity instead of dividing by it.
        if (dt > 0) m_velocity = (target - m_previous) / dt;
        m_previous = target;
    }
    Forward("OnDrag", [&](DragHandler& h) { h.OnDrag(event); });
}

void ScrollView::EndDrag(const PointerEventData& event) {
    if (!m_dragging) return;
    m_dragging = false;
    if (!inertia) m_velocity = {};
    Forward("OnEndDrag", [&](DragHandler& h) { h.OnEndDrag(event); });
}

void ScrollView::OnEngineAdvance(float, float unscaledDt) {
    if (m_dragging || unscaledDt <= 0) return;
    if (!inertia) {
        m_velocity = {};
        return;
    }
    if (m_velocity == Vec2{}) return;
    UiRect* rect = ContentRect();
    if (!rect) {
        m_velocity = {};
        return;
    }
    // A power of the time step makes the slowdown independent of the frame rate: at 0.135, two
    // steps of half a second keep about 0.367 each, which is 0.135 together.
    float keep = std::pow(Clamp01(decelerationRate), unscaledDt);
    m_velocity = m_velocity * keep;
    // The decay alone only approaches zero, so anything slower than 1 unit per second counts as
    // stopped.
    if (!horizontal || std::fabs(m_velocity.x) < 1) m_velocity.x = 0;
    if (!vertical || std::fabs(m_velocity.y) < 1) m_velocity.y = 0;
    Vec2 moved = rect->anchoredPosition + m_velocity * unscaledDt;
    Vec2 clamped = Clamped(*rect, moved);
    // Coasting into an edge stops there.
    if (clamped.x != moved.x) m_velocity.x = 0;
    if (clamped.y != moved.y) m_velocity.y = 0;
    rect->anchoredPosition = clamped;
}

}  // namespace ah
