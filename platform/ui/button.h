#pragma once
// A pressable widget bound to one operation. It needs a UiRect (and usually an Image on the same
// object, which shows the tint of its state: pressed darker, non-interactable greyed).
#include <functional>

#include "platform/ui/selectable.h"

namespace ah {

class Button : public Selectable {
    AH_COMPONENT(Button)
public:
    /// Runs once for each press that begins and ends on the button.
    std::function<void()> onClick;
    /// Adds an operation after those already bound.
    void AddListener(std::function<void()> fn);
    /// As if pressed and released on it: runs onClick when the button is active and
    /// interactable. A throwing operation is logged.
    void Click();

protected:
    void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace ah
