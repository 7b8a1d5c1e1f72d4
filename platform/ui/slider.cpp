/*
 * Keeps one number and converts it to and from a 0..1 position along the widget. A press goes
 * through SetFromPointer, SetNormalizedValue and SetValue, which stores the value, moves the fill
 * and handle, and then notifies if the value changed. The visuals are also refreshed on every
 * engine advance, because range, direction and object references are public fields that can change
 * without a setter.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace ah {

float Slider::Constrained(float value) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::clamp(value, lo, hi);
    // The ends are rounded inwards to keep the result a whole number within range: from 0.5 to
    // 3.5, an input of 3.5 rounds to 4 and is brought back to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

float Slider::Value() const {
    // Constrained again on reading, as the range may have changed since: a stored 8 reads as 5
    // once maxValue drops to 5.
    return Constrained(m_value);
}

void Slider::SetValueWithoutNotify(float value) {
    if (!std::isfinite(value)) return;
    m_value = Constrained(value);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    if (!std::isfinite(value)) return;
    float before = Value();
    SetValueWithoutNotify(value);
    // Compares constrained values, so setting 5 on a 0..1 slider that stands at 1 notifies nobody.
    if (Value() != before && onValueChanged) {
        std::function<void(float)> fn = onValueChanged;
        fn(Value());
    }
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // Holds for ends given in reverse too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return Clamp01((Value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    SetValue(minValue + (maxValue - minValue) * Clamp01(t));
}

void Slider::OnCreated() {
    UpdateVisuals();
}

void Slider::OnEngineAdvance(float, float) {
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::OnPointerHeld(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::SetFromPointer(Vec2 referencePoint) {
    UiRect::Rect r;
    UiRect::Frame f = UiRect::FrameOf(Object(), &r);
    Vec2 local;
    if (!f.Inverse(referencePoint, local)) return;
    float span = Vertical() ? r.h : r.w;
    if (!(std::fabs(span) > 0)) return;
    // In a rect that starts at -50 and is 200 wide, a local x of 0 gives 0.25, which becomes 0.75
    // when reversed.
    float t = Vertical() ? (local.y - r.y) / r.h : (local.x - r.x) / r.w;
    SetNormalizedValue(Reversed() ? 1 - Clamp01(t) : t);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (SceneObject* fill = fillRect.Get())
        if (UiRect* rect = fill->GetComponent<UiRect>()) {
            switch (direction) {
                case Direction::LeftToRight:
                    rect->anchorMin = {0, 0};
                    rect->anchorMax = {t, 1};
                    break;
                case Direction::RightToLeft:
                    rect->anchorMin = {1 - t, 0};
                    rect->anchorMax = {1, 1};
                    break;
                case Direction::BottomToTop:
                    rect->anchorMin = {0, 0};
                    rect->anchorMax = {1, t};
                    break;
                case Direction::TopToBottom:
                    rect->anchorMin = {0, 1 - t};
                    rect->anchorMax = {1, 1};
                    break;
            }
        }
    if (SceneObject* handle = handleRect.Get())
        if (UiRect* rect = handle->GetComponent<UiRect>()) {
            float at = Reversed() ? 1 - t : t;
            if (Vertical())
                rect->anchorMin.y = rect->anchorMax.y = at;
            else
                rect->anchorMin.x = rect->anchorMax.x = at;
        }
}

}  // namespace ah
