// Small scene behaviours: switching objects off, frame-rate independent spin, per-step spin.
#include "core/ContinueRotaion.h"
#include "core/DestroyAndDesble.h"
#include "core/Rotate.h"
#include "platform/anim/animator.h"
#include "platform/engine/time.h"
#include "tests/core/program_fixture.h"

namespace {

using SceneBehavioursTest = ProgramTest;

// Steps the engine by chosen frame lengths and reads back rotation and active state. Rotate is
// checked over one second of ordinary frames and ContinueRotaion over fixed physics steps, while
// the DestroyAndDesble operations are called directly or by method name. No scene is shared, so
// each test builds its own.
TEST_F(SceneBehavioursTest, RotateTurns100DegreesASecondAtThirtyAndSixtyFps) {
    for (int fps : {30, 60}) {
        ah::SceneObject* spinner = nullptr;
        Load([&] {
            spinner = ah::CreateObject("Spinner");
            spinner->SetEulerAngles({0, 20, 15});
            spinner->AddComponent<Rotate>();
        });
        // As many frames as the rate make one second, so y goes from 20 to 120 at both rates. A
        // fixed turn per frame would end at different angles.
        Frames(fps, 1.f / static_cast<float>(fps));
        ah::Vec3 e = spinner->EulerAngles();
        EXPECT_NEAR(e.y, 120, 0.05) << fps << " fps";
        EXPECT_NEAR(e.x, 0, 0.05);
        EXPECT_NEAR(e.z, 15, 0.05);
    }
}

TEST_F(SceneBehavioursTest, ContinueRotaionTurnsSpeedTimesStepPerPhysicsStep) {
    struct Case {
        float speed;
        float expectedPerStep;
    };
    // The step is 0.02 seconds, so a speed of 90 gives 90 * 0.02 = 1.8 degrees.
    for (Case c : {Case{90, 1.8f}, Case{-90, -1.8f}}) {
        ah::SceneObject* wheel = nullptr;
        Load([&] {
            wheel = ah::CreateObject("Wheel");
            wheel->AddComponent<ContinueRotaion>()->Speed = c.speed;
        });
        ASSERT_FLOAT_EQ(ah::Time::FixedDeltaTime(), 0.02f);
        engine.Frame(0.02f);
        float z = wheel->EulerAngles().z;
        // Angles may be reported from 0 to 360, so a turn of -1.8 can read as 358.2; this maps it
        // back before comparing.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, c.expectedPerStep, 1e-3);
        // Nine more steps make ten, or 18 degrees. The tolerance is wider because rounding adds
        // up.
        Frames(9, 0.02f);
        z = wheel->EulerAngles().z;
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, 10 * c.expectedPerStep, 1e-2);
    }
}

TEST_F(SceneBehavioursTest, DestroyAndDesbleSwitchesChildrenItselfAndItsAnimator) {
    ah::SceneObject* holder = nullptr;
    DestroyAndDesble* ops = nullptr;
    Load([&] {
        holder = ah::CreateObject("Holder");
        ops = holder->AddComponent<DestroyAndDesble>();
        holder->AddComponent<ah::Animator>();
        ah::CreateObject("A", holder);
        // B starts hidden, so ChildActive has something to change.
        ah::CreateObject("B", holder)->SetActive(false);
    });
    engine.Frame(kFrame);

    // Animation events reach the operations by name.
    ASSERT_TRUE(ops->InvokeMethod("ChildActive"));
    EXPECT_TRUE(holder->Child(0)->ActiveSelf());
    EXPECT_TRUE(holder->Child(1)->ActiveSelf());
    ops->ChildDeactive();
    EXPECT_FALSE(holder->Child(0)->ActiveSelf());
    EXPECT_FALSE(holder->Child(1)->ActiveSelf());

    ops->AnimatorDesble();
    EXPECT_FALSE(holder->GetComponent<ah::Animator>()->Enabled());

    ops->Desble_Obj();
    EXPECT_FALSE(holder->ActiveSelf());
    // Taken before the removal, because the raw holder pointer cannot tell whether the object
    // still exists.
    ah::Ref<ah::SceneObject> ref = holder;
    ops->Destroy_Obj();
    EXPECT_TRUE(ref) << "removal waits for the end of the frame";
    engine.Frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(SceneBehavioursTest, ChildDeactiveWithoutChildrenDoesNothing) {
    ah::SceneObject* lone = nullptr;
    Load([&] {
        lone = ah::CreateObject("Lone");
        lone->AddComponent<DestroyAndDesble>();
    });
    engine.Frame(kFrame);
    // This object has neither children nor an Animator, so both calls must cope with finding
    // nothing.
    lone->GetComponent<DestroyAndDesble>()->ChildDeactive();
    lone->GetComponent<DestroyAndDesble>()->AnimatorDesble();
    EXPECT_TRUE(lone->ActiveSelf());
    EXPECT_EQ(lone->ChildCount(), 0u);
}

}  // namespace
