#pragma once
// Back in a game that gives it no meaning of its own: a running game pauses; on the pause panel
// Back goes home, as the panel's Home button does.
#include "platform/engine/engine.h"

class BackKeyPause : public ah::SceneComponent {
    AH_COMPONENT(BackKeyPause)
public:
    void OnFrame() override;

private:
    bool m_leaving = false;
};
