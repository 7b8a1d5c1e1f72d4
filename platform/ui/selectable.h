#pragma once
// The base of every widget the pointer can press: buttons, sliders, input fields, scroll views.
// It holds the interactable flag and the colour transition that images on the same object show.
#include "platform/engine/scene_component.h"
#include "platform/math/color.h"
#include "platform/ui/pointer_event.h"

namespace ah {

class EventSystem;

class Selectable : public SceneComponent {
public:
    /// A non-interactable widget ignores the pointer and shows `disabledColor`.
    bool interactable = true;
    void SetInteractable(bool value) { interactable = value; }
    bool IsInteractable() const { return interactable; }

    Color normalColor = Color::White();
    Color pressedColor = Color::Rgb8(200, 200, 200);
    Color disabledColor = Color::Rgb8(200, 200, 200, 128);
    /// The tint of the current state, multiplied into the colour of images on this object.
    virtual Color TransitionTint() const;

    /// True while a press that began here is held over this widget.
    bool IsPressed() const;
    /// True when this object is the event system's selected element.
    bool IsSelected() const;
    /// Active, enabled, created and interactable: what the pointer may press.
    bool CanReceivePointer() const;
    /// False: a drag that starts on this widget goes to the scroll view around it.
    virtual bool HandlesDrag() const { return false; }

protected:
    friend class EventSystem;
    /// A press began on this widget (it is already the selected element).
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    /// Every later frame of that press while it is held and has not become a drag.
    virtual void OnPointerHeld(const PointerEventData& /*event*/) {}
    /// That press ended (wherever it ended).
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    /// That press ended over this widget.
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

}  // namespace ah
