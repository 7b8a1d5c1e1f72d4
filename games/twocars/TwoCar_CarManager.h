#pragma once
// What the red and the blue car share: a tap on the car's own half of the screen switches it to
// its other lane (through its animation controller); it collects coins and its own targets, and
// its own obstacles or a solid enemy end the run.
#include <string>

#include "platform/engine/engine.h"

class TwoCar_CarManager : public ah::SceneComponent {
public:
    /// The half of the screen a car answers, by the world x of a press.
    enum class Side { Left, Right };

    struct Setup {
        Side side;
        /// Tags of the car's target (removed at once) and obstacle (ends the run).
        const char* targetTag;
        const char* obstacleTag;
        /// Animation states selected by `flag` false and true.
        const char* stateFlagFalse;
        const char* stateFlagTrue;
    };

    void OnFixedStep() override;
    void OnFrame() override;
    void OnOverlapBegin(ah::SceneObject& other) override;
    void OnHitBegin(const ah::Hit& hit) override;

    /// Selects the lane: false is the car's starting lane.
    bool Flag() const { return flag; }
    /// The animation state `flag` selects now.
    const char* LaneState() const { return flag ? m_setup.stateFlagTrue : m_setup.stateFlagFalse; }

protected:
    explicit TwoCar_CarManager(const Setup& setup) : m_setup(setup) {}

private:
    // A press in play flips the flag once, in the first physics step of its frame, or in the
    // frame hook when that frame ran no physics step.
    void TakePress(bool inFrameHook);

    Setup m_setup;
    bool flag = false;
    long m_pressFrame = -1;
};
