#pragma once
// A test component that counts how often the object it sits on is shown.
#include "platform/engine/scene_component.h"

namespace ah::test {

class ShowCounter : public SceneComponent {
    AH_COMPONENT(ShowCounter)
public:
    static inline int shown = 0;
    void OnActivated() override { ++shown; }
};

}  // namespace ah::test
