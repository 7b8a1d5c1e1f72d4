#pragma once
// The Bumpy Wheel manager: the start tap launches the ball, a pause freezes it and the next
// moment of play sets it off again with the velocity it had; stars are made here.
#include "core/ResumeSubscription.h"
#include "core/RunStartFrame.h"
#include "platform/engine/engine.h"
#include "platform/math/vec.h"

class BumpyWheel_GameManager : public ah::SceneComponent {
    AH_COMPONENT(BumpyWheel_GameManager)
public:
    /// The scene's manager; never cleared.
    static inline ah::Ref<BumpyWheel_GameManager> inst;

    /// Good bounces this run (not shown).
    int MovesCounter = 0;
    /// Particles where the ball dies.
    ah::ObjectTemplate BallBlastEffact;
    /// The star: a coin tagged "Junk" with an animator.
    ah::ObjectTemplate StarPrafab;
    ah::Ref<ah::SceneObject> BallPos;
    ah::Ref<ah::SceneObject> Ball;
    ah::Ref<ah::SceneObject> Over_Panel, Win_Panel;
    ah::Ref<ah::SceneObject> TabToStarMessage;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

    void StarGanarate();
    void AddStar(int) {}
    void ResumeGameNow();

    /// The run began on this frame's press, which therefore turns nothing.
    RunStartFrame startFrame;

private:
    ah::Vec3 Velocity;
    // The ball was frozen by a pause and waits to be set off again.
    bool m_frozen = false;
    ResumeSubscription m_resume;
};
