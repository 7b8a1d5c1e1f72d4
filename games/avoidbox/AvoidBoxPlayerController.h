#pragma once
// The Avoid Box player: waits for the first tap, then slides after the finger at a fixed height.
// A box ends the run; a coin in its trigger area counts.
#include "platform/engine/engine.h"

class AvoidBoxPlayerController : public ah::SceneComponent {
    AH_COMPONENT(AvoidBoxPlayerController)
public:
    /// Right and left limits of the player's x.
    float Max = 0;
    float Min = 0;
    /// How fast the player turns back upright when not touched.
    float RotationSpeed = 0;
    /// How fast the player follows the finger.
    float MoveSpeed = 0;
    /// Shown where the player is hit.
    ah::ObjectTemplate BlastEffact_prefab;
    /// The message asking for the first tap.
    ah::Ref<ah::SceneObject> TapToStart;

    /// The height the player never leaves.
    static constexpr float kY = -2.6f;

    void OnStarted() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnHitBegin(const ah::Hit& hit) override;
    void OnOverlapBegin(ah::SceneObject& other) override;
};
