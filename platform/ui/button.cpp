#include "platform/ui/button.h"

#include <exception>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace ah {

void Button::AddListener(std::function<void()> fn) {
    if (!fn) return;
    if (!onClick) {
        onClick = std::move(fn);
        return;
    }
    onClick = [first = std::move(onClick), second = std::move(fn)] {
        first();
        second();
    };
}

void Button::Click() {
    if (!CanReceivePointer() || !onClick) return;
    // A copy, so an operation that rebinds or removes this button cannot pull the call away.
    std::function<void()> fn = onClick;
    std::string name = Object().Name();
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("onClick of Button on \"" + name + "\" failed: " + e.what());
    }
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

}  // namespace ah
