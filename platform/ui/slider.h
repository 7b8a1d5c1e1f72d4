#pragma once
// A value between two ends that the pointer sets by pressing and dragging along the widget. The
// fill and handle objects (optional) follow the value.
#include <functional>

#include "platform/engine/ref.h"
#include "platform/ui/selectable.h"

namespace ah {

class SceneObject;

class Slider : public Selectable {
    AH_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0, maxValue = 1;
    /// Values are rounded to integers.
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    /// Stretched from the start to the value (anchors are rewritten).
    Ref<SceneObject> fillRect;
    /// Placed at the value (anchors along the direction are rewritten).
    Ref<SceneObject> handleRect;
    /// Runs after every change of the value, from the pointer or from code.
    std::function<void(float)> onValueChanged;

    /// The value, always within [minValue, maxValue].
    float Value() const;
    /// Clamps (and rounds, with wholeNumbers); notifies when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// 0 at the start, 1 at the end.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnCreated() override;
    void OnEngineAdvance(float scaledDt, float unscaledDt) override;
    bool HandlesDrag() const override { return true; }

protected:
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerHeld(const PointerEventData& event) override;

private:
    float Constrained(float value) const;
    void SetFromPointer(Vec2 referencePoint);
    void UpdateVisuals();
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    bool Vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }

    float m_value = 0;
};

}  // namespace ah
