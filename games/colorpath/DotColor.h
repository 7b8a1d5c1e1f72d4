#pragma once
// A corner dot: once its corner is tapped it turns green for a perfect tap, red otherwise.
#include "platform/engine/engine.h"

class DotColor : public ah::SceneComponent {
    AH_COMPONENT(DotColor)
public:
    bool isCorrect = false;
    void OnFrame() override;
};
