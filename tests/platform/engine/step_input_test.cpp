// The press a fixed step sees: latched with its frame, consumed by the next step.
#include "platform/engine/step_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ah::test {
namespace {

// Counts the fixed steps that saw a press.
class PressCounter : public SceneComponent {
    AH_COMPONENT(PressCounter)
public:
    std::vector<bool> steps;
    void OnFixedStep() override { steps.push_back(StepInput::PointerDown()); }
};

class StepInputTest : public ::testing::Test {
protected:
    StepInputTest() {
        Log::SetEcho(false);
        engine = std::make_unique<Engine>();
        first = CreateObject("First")->AddComponent<PressCounter>();
        second = CreateObject("Second")->AddComponent<PressCounter>();
        engine->Frame(0);  // starts them; runs no step
    }
    static int Seen(const PressCounter* c) {
        int n = 0;
        for (bool b : c->steps) n += b;
        return n;
    }
    std::unique_ptr<Engine> engine;
    PressCounter* first = nullptr;
    PressCounter* second = nullptr;
};

TEST_F(StepInputTest, APressInAFrameWithoutAStepReachesTheNextStepOnce) {
    const float step = Time::FixedDeltaTime();
    Input::QueuePress({10, 10});
    engine->Frame(step * 0.4f);  // no step runs: the frame's own press is gone after it
    ASSERT_TRUE(first->steps.empty());
    EXPECT_TRUE(StepInput::PointerDown()) << "waiting for the next step";
    Input::QueueRelease();
    engine->Frame(step * 0.4f);
    engine->Frame(step * 0.4f);  // the accumulator now holds one step
    ASSERT_EQ(first->steps.size(), 1u);
    EXPECT_EQ(Seen(first), 1);
    EXPECT_EQ(Seen(second), 1) << "every component of that step sees it";
    engine->Frame(step);
    EXPECT_EQ(Seen(first), 1) << "consumed by the step that saw it";
    EXPECT_FALSE(StepInput::PointerDown());
}

TEST_F(StepInputTest, AFrameOfTwoStepsAppliesItsPressOnlyToTheFirst) {
    const float step = Time::FixedDeltaTime();
    Input::QueuePress({10, 10});
    engine->Frame(step * 2.0f);
    ASSERT_EQ(first->steps, (std::vector<bool>{true, false}));
    // Held on, with no new press: later steps see none.
    engine->Frame(step * 3.0f);
    EXPECT_EQ(Seen(first), 1);
}

}  // namespace
}  // namespace ah::test
