#pragma once
// Copies another label's text into this object's label each time the object is shown.
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class CopyTextTotextView : public ah::SceneComponent {
    AH_COMPONENT(CopyTextTotextView)
public:
    /// The label to copy from.
    ah::Ref<ah::Text> Text;

    void OnActivated() override;
};
