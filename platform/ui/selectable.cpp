/*
 * Works out a widget's state on demand from EventSystem, Input and Canvas, keeping no pressed or
 * selected flag of its own; in the tint, disabled wins over pressed.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_rect.h"

namespace ah {

Color Selectable::TransitionTint() const {
    if (!interactable) return disabledColor;
    if (IsPressed()) return pressedColor;
    return normalColor;
}

bool Selectable::IsPressed() const {
    // All three must hold, so the pressed tint goes while the pointer is held outside the rect.
    return EventSystem::PressedSelectable() == this && Input::PointerHeld() &&
           UiRect::ContainsPoint(Object(), Canvas::ScreenToReference(Input::PointerPosition()));
}

bool Selectable::IsSelected() const {
    return EventSystem::CurrentSelected() == ObjectPtr();
}

bool Selectable::CanReceivePointer() const {
    if (!interactable || !IsCreated() || IsRemoved() || !Enabled() || !Object().ActiveInHierarchy())
        return false;
    const Canvas* canvas = Canvas::Of(Object());
    // A widget without a canvas is not held back by one.
    return !canvas || canvas->Enabled();
}

}  // namespace ah
