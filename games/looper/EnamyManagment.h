#pragma once
// A Looper enemy's reaction to the player coming near: the first flag set acts.
#include "platform/engine/engine.h"

class EnamyManagment : public ah::SceneComponent {
    AH_COMPONENT(EnamyManagment)
public:
    bool FillAnim = false;
    bool TwoToOne = false;
    bool SmallToBig = false;
    bool Moveble = false;
    ah::Vec3 StopPos;

    void OnStarted() override;
    void OnFixedStep() override;

private:
    float OldSize = 1;
    float NewSize = 3;
    // Found once: there is one player for the enemy's whole life.
    ah::Ref<ah::SceneObject> m_player;
};
