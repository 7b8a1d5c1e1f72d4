#pragma once
// The player's car: from the first tap it drives forward along its heading, faster every second,
// and tilts towards the held side of the screen. An enemy car ends the run with a blast; a coin
// in its trigger area counts.
#include "platform/engine/engine.h"

class CarRacing_PlayerController : public ah::SceneComponent {
    AH_COMPONENT(CarRacing_PlayerController)
public:
    /// Shown at the contact point of a crash.
    ah::ObjectTemplate BlastEffact_prefab;
    /// Rate of tilting (easing factor per second).
    float RotationSpeed = 0;
    /// Forward speed in units per second; +0.1 every second of play.
    float MoveSpeed = 0;
    /// Tilt in degrees while the screen is held.
    float RotationAngle = 0;

    CarRacing_PlayerController();
    // A copy starts unsubscribed: the subscription belongs to the original.
    CarRacing_PlayerController(const CarRacing_PlayerController& o);

    void OnStarted() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnHitBegin(const ah::Hit& hit) override;
    void OnOverlapBegin(ah::SceneObject& other) override;
    void OnRemoved() override;

private:
    void SpeedIncrese();
    void CreateBlastEffect(ah::Vec3 pos, float AfterDestroid);

    uint64_t m_startToken = 0;
    // The speed chain came due during a pause and was not rescheduled.
    bool m_speedChainEnded = false;
};
