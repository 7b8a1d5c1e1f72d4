#pragma once
// Color Path's camera rig: follows the player in play, and ends a run with a short shake before
// handing over to the end-of-run sequence.
#include "platform/engine/engine.h"

class FollowPlayer : public ah::SceneComponent {
    AH_COMPONENT(FollowPlayer)
public:
    static inline ah::Ref<FollowPlayer> instance;

    ah::Ref<ah::SceneObject> player;
    /// When set, the next physics step ends the run.
    bool isCall = false;
    float speed = 4;

    static constexpr float kShake = 0.5f;

    void OnCreated() override;
    void OnFixedStep() override;

    /// Ends the run (only in Play): the shake, then the end-of-run sequence.
    void DestroyCall();
    void ResetCamera();

    bool IsShaking() const { return shakeTime > 0; }

private:
    void StartShake();

    float shakeTime = 0;
    ah::Vec3 tp;
};
