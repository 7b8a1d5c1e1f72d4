#pragma once
// Looper's player line: always moving along its heading. Holding the screen weaves it across the
// centre line; letting go bends it out towards the walls on its side. Its mirror line follows at
// (-x, y, -z). A wall or an enemy ends the run; a coin counts.
#include "platform/engine/engine.h"

class PlayerController : public ah::SceneComponent {
    AH_COMPONENT(PlayerController)
public:
    float Rotationspeed = 6;
    float speed = 3;
    ah::Ref<ah::SceneObject> LineTwo;

    void OnFrame() override;
    void OnFixedStep() override;
    void OnHitBegin(const ah::Hit& hit) override;
    void OnOverlapBegin(ah::SceneObject& other) override;

    float SteeringGoal() const { return Tarrget_X; }

private:
    void TurnTowards(ah::Vec3 aim, float factor);

    float Tarrget_X = 0.5f;
    float Timer = 0;
};
