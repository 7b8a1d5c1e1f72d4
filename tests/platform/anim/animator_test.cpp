/*
 * Checks an Animator by running it inside a real Engine and reading the scene objects, states and
 * warnings it leaves behind. Tests build clips with Track, Clip and SlideX, add them as states,
 * call Play, and step time with Run; clip events arrive at EventProbe and colours at TintProbe.
 * Run's usual step of 0.25 s is exact in binary, so frames land exactly on key and event times
 * such as 0.5 and 1. The log capture outlives a single test, so the fixture clears it before each
 * one.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/tintable.h"

namespace ah {
namespace {

class TintProbe : public SceneComponent, public Tintable {
    AH_COMPONENT(TintProbe)
public:
    // Each colour channel starts at a different value, so a track that wrote to the wrong one
    // would show.
    Color color{0.2f, 0.4f, 0.6f, 1};
    Color TintColor() const override { return color; }
    void SetTintColor(Color c) override { color = c; }
};

// Records the animation time at every event it receives.
class EventProbe : public SceneComponent {
    AH_COMPONENT(EventProbe)
public:
    EventProbe() {
        // Clip events carry only a method's name, so each method has to be registered under it.
        Schedulable("Hit", &EventProbe::Hit);
        Schedulable("Jump", &EventProbe::Jump);
    }
    // Without an animator the time is stored as -1; tests that only count hits leave the pointer
    // null.
    void Hit() { hits.push_back(animator ? animator->StateTime() : -1); }
    void Jump() {
        ++jumps;
        if (animator) animator->Play("Other");
    }
    Animator* animator = nullptr;
    std::vector<float> hits;
    int jumps = 0;
};

// An empty path means the animator's own object; others name a child, as "Arm/Hand".
AnimationTrack Track(TrackProperty property, std::vector<Keyframe> keys, std::string path = "") {
    return {std::move(path), property, std::move(keys)};
}

AnimationClip Clip(float length, bool loop, std::vector<AnimationTrack> tracks,
                   std::vector<AnimationEvent> events = {}) {
    AnimationClip c;
    c.name = "clip";
    c.length = length;
    c.loop = loop;
    c.tracks = std::move(tracks);
    c.events = std::move(events);
    return c;
}

// x runs from 0 to 2 over the clip, so with a length of 1 s each 0.25 s frame adds 0.5.
AnimationClip SlideX(float length = 1, bool loop = false) {
    return Clip(length, loop, {Track(TrackProperty::PositionX, {{0, 0}, {length, 2}})});
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        Log::SetEcho(false);
        Log::ClearCapture();
        obj = engine.CreateObject("Player");
        anim = obj->AddComponent<Animator>();
    }
    void Run(int frames, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    size_t Warnings() const {
        size_t n = 0;
        for (const LogLine& l : Log::Captured())
            if (l.level == LogLevel::Warning) ++n;
        return n;
    }
    Engine engine;
    // Both pointers refer to things the engine holds and dangle once a scene load removes the
    // object.
    SceneObject* obj = nullptr;
    Animator* anim = nullptr;
};

TEST(AnimationTrackTest, EvaluatesLinearlyAndClampsAtTheEnds) {
    // Two keys at time 2 make a jump: at exactly 2 the later key wins with 50, and at 3 the value
    // is halfway from 50 to 30, so 40.
    const AnimationTrack track =
        Track(TrackProperty::PositionX, {{1, 10}, {2, 20}, {2, 50}, {4, 30}});
    struct Case {
        float time, value;
    };
    const Case cases[] = {{-5, 10}, {0, 10}, {1, 10}, {1.5f, 15},
                          {2, 50},  {3, 40}, {4, 30}, {99, 30}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(track.Evaluate(c.time), c.value) << "at " << c.time;
    // One key holds its value at every time; a track with no keys gives 0.
    EXPECT_FLOAT_EQ(Track(TrackProperty::Alpha, {{0.5f, 7}}).Evaluate(3), 7);
    EXPECT_FLOAT_EQ(Track(TrackProperty::Alpha, {}).Evaluate(3), 0);
}

TEST_F(AnimatorTest, PositionIsHalfwayAtHalfTimeAndKeysAreSortedOnAdd) {
    // Keys given out of order: the clip is sorted when it is added.
    anim->AddState("Slide", Clip(1, false,
                                 {Track(TrackProperty::PositionX, {{1, 2}, {0, 0}}),
                                  Track(TrackProperty::PositionY, {{0, 5}})}));
    // x and y start at values the clip must replace; z has no track, so its 3 must survive.
    obj->SetLocalPosition({9, 9, 3});
    anim->Play("Slide");
    // The first frame shows at once; untouched components stay.
    EXPECT_EQ(obj->LocalPosition(), (Vec3{0, 5, 3}));
    Run(2);
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.5f);
    EXPECT_EQ(anim->CurrentState(), "Slide");
}

TEST_F(AnimatorTest, RotationAndScaleOnAChildPath) {
    SceneObject* arm = engine.CreateObject("Arm", obj);
    SceneObject* hand = engine.CreateObject("Hand", arm);
    anim->AddState("Wave", Clip(1, false,
                                {Track(TrackProperty::RotationZ, {{0, 0}, {1, 90}}, "Arm/Hand"),
                                 Track(TrackProperty::ScaleX, {{0, 1}, {1, 3}}, "Arm/Hand"),
                                 Track(TrackProperty::ScaleY, {{0, 4}}, "Arm")}));
    anim->Play("Wave");
    // At 0.5 s the hand is halfway: 45 degrees and a scale of 2. The arm's own scale of 4 must not
    // show in the hand's local scale.
    Run(2);
    EXPECT_NEAR(hand->LocalEulerAngles().z, 45, 1e-3);
    EXPECT_EQ(hand->LocalScale(), (Vec3{2, 1, 1}));
    EXPECT_EQ(arm->LocalScale(), (Vec3{1, 4, 1}));
    EXPECT_EQ(obj->LocalScale(), Vec3::One());
}

TEST_F(AnimatorTest, ColourTracksChangeOnlyTheirChannelsOfTheFirstTintable) {
    auto* tint = obj->AddComponent<TintProbe>();
    auto* second = obj->AddComponent<TintProbe>();
    anim->AddState("Fade", Clip(1, false,
                                {Track(TrackProperty::ColorR, {{0, 1}, {1, 0}}),
                                 Track(TrackProperty::Alpha, {{0, 1}, {1, 0}})}));
    anim->Play("Fade");
    Run(2);
    EXPECT_FLOAT_EQ(tint->color.r, 0.5f);
    EXPECT_FLOAT_EQ(tint->color.g, 0.4f);
    EXPECT_FLOAT_EQ(tint->color.b, 0.6f);
    EXPECT_FLOAT_EQ(tint->color.a, 0.5f);
    EXPECT_EQ(second->color, (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(AnimatorTest, MissingTargetsWarnOnceAndTheRestStillPlays) {
    anim->AddState("Broken", Clip(1, true,
                                  {Track(TrackProperty::ColorG, {{0, 1}}),
                                   Track(TrackProperty::PositionX, {{0, 3}}, "Nobody"),
                                   Track(TrackProperty::PositionY, {{0, 7}})}));
    anim->Play("Broken");
    // Twelve frames are three passes of the loop, so a warning given per frame or per pass would
    // exceed two: one for the missing Tintable, one for the missing child.
    Run(12);
    EXPECT_FLOAT_EQ(obj->LocalPosition().y, 7);
    EXPECT_EQ(Warnings(), 2u);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Nobody\""));
}

TEST_F(AnimatorTest, ActiveTrackSwitchesAChildOnAndOff) {
    SceneObject* flash = engine.CreateObject("Flash", obj);
    flash->SetActive(false);
    // 0.49 must switch the child off, so the value is not just tested for being non-zero. The
    // child also has to be found by its path although it starts inactive.
    anim->AddState(
        "Blink",
        Clip(1, false,
             {Track(TrackProperty::Active, {{0, 0}, {0.5f, 1}, {0.75f, 0.49f}}, "Flash")}));
    anim->Play("Blink");
    EXPECT_FALSE(flash->ActiveSelf());
    Run(2);
    EXPECT_TRUE(flash->ActiveSelf());
    Run(1);
    EXPECT_FALSE(flash->ActiveSelf());
}

TEST_F(AnimatorTest, LoopingWrapsAndHoldingStaysOnTheLastFrame) {
    anim->AddState("Loop", SlideX(1, true));
    anim->AddState("Hold", SlideX(1, false));
    anim->Play("Loop");
    Run(5);  // 1.25 s
    // 1.25 s is one pass and a quarter: StateTime wraps to 0.25, while NormalizedTime goes on
    // counting whole passes.
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(anim->StateTime(), 0.25f);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1.25f);

    anim->Play("Hold");
    Run(5);
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 2);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);
}

TEST_F(AnimatorTest, EventsFireOncePerPassIncludingAcrossTheWrap) {
    auto* probe = obj->AddComponent<EventProbe>();
    probe->animator = anim;
    anim->AddState("Loop", Clip(1, true, {}, {{0, "Hit"}, {0.5f, "Hit"}}));
    anim->Play("Loop");
    Run(8);  // two whole passes, ending exactly on the start of the third
    // The event at 0 fires in the first frame, not in Play, so it records 0.25. Frame 4 lands on
    // the wrap and fires the second pass's event at 0, and frame 8 does the same for the third.
    EXPECT_EQ(probe->hits, (std::vector<float>{0.25f, 0.5f, 0, 0.5f, 0}));

    // One long frame over a short loop: every pass it crosses fires.
    probe->hits.clear();
    anim->AddState("Short", Clip(0.1f, true, {}, {{0.05f, "Hit"}}));
    anim->Play("Short");
    // 0.3 s crosses 0.05, 0.15 and 0.25 on a clip of 0.1 s, hence three hits.
    Run(1, 0.3f);
    EXPECT_EQ(probe->hits.size(), 3u);
}

TEST_F(AnimatorTest, EventsAtTheEndOfAHoldingClipFireOnce) {
    auto* probe = obj->AddComponent<EventProbe>();
    anim->AddState("Hold", Clip(1, false, {}, {{1, "Hit"}}));
    anim->Play("Hold");
    // The clip ends at the fourth frame; the other six hold there and must not fire again.
    Run(10);
    EXPECT_EQ(probe->hits.size(), 1u);
    // A restart is a new pass.
    anim->Play("Hold");
    Run(10);
    EXPECT_EQ(probe->hits.size(), 2u);
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateEndsTheOldPass) {
    auto* probe = obj->AddComponent<EventProbe>();
    probe->animator = anim;
    // One 0.25 s frame covers both events; Jump comes first and leaves "Main", so Hit must be
    // dropped.
    anim->AddState("Main", Clip(1, true, {}, {{0.1f, "Jump"}, {0.2f, "Hit"}}));
    anim->AddState("Other", SlideX());
    anim->Play("Main");
    Run(1);
    EXPECT_EQ(probe->jumps, 1);
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(anim->CurrentState(), "Other");
    // The rest of the frame is not given to the new state, so it stands at 0.
    EXPECT_FLOAT_EQ(anim->StateTime(), 0);
}

TEST_F(AnimatorTest, AnEventNobodyReceivesWarnsOnce) {
    anim->AddState("Loop", Clip(0.5f, true, {}, {{0.1f, "Nope"}}));
    anim->Play("Loop");
    // Two seconds are four passes of 0.5 s, so the event comes up four times.
    Run(8);
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Nope\""));
}

TEST_F(AnimatorTest, BoolTransitionsFollowTheValue) {
    anim->AddState("Idle", SlideX());
    anim->AddState("Open", SlideX());
    anim->AddTransition({.from = "Idle", .to = "Open", .parameter = "IsCan", .value = true});
    anim->AddTransition({.from = "Open", .to = "Idle", .parameter = "IsCan", .value = false});
    anim->Play("Idle");
    Run(2);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    anim->SetBool("IsCan", true);
    EXPECT_TRUE(anim->GetBool("IsCan"));
    // The transition is taken before time moves, so "Open" also gets this frame's 0.25 s, unlike a
    // state played from an event.
    Run(1);
    EXPECT_EQ(anim->CurrentState(), "Open");
    // The new state started this advance: it has run one frame, not restarted every frame.
    Run(1);
    EXPECT_FLOAT_EQ(anim->StateTime(), 0.5f);
    anim->SetBool("IsCan", false);
    Run(1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_FALSE(anim->GetBool("NeverSet"));
}

TEST_F(AnimatorTest, TriggersAreConsumedByTheTransitionTheyDrive) {
    anim->AddState("Run", SlideX(1, true));
    anim->AddState("Jump", SlideX());
    anim->AddState("Fall", SlideX());
    // An empty `from` matches whatever state is current.
    anim->AddTransition({.from = "", .to = "Jump", .parameter = "jump", .isTrigger = true});
    anim->AddTransition({.from = "Jump", .to = "Fall", .parameter = "fall", .isTrigger = true});
    anim->Play("Run");

    // No transition out of "Run" uses "fall": it waits, set, until one does.
    anim->SetTrigger("fall");
    Run(1);
    EXPECT_EQ(anim->CurrentState(), "Run");
    EXPECT_TRUE(anim->IsTriggerSet("fall"));

    anim->SetTrigger("jump");
    // One transition is taken in this advance: "fall" is set too, but waits until the next one.
    Run(1);
    EXPECT_EQ(anim->CurrentState(), "Jump");
    EXPECT_FALSE(anim->IsTriggerSet("jump"));
    Run(1);
    // The waiting "fall" was taken at the next advance.
    EXPECT_EQ(anim->CurrentState(), "Fall");
    EXPECT_FALSE(anim->IsTriggerSet("fall"));

    anim->SetTrigger("jump");
    anim->ResetTrigger("jump");
    Run(1);
    EXPECT_EQ(anim->CurrentState(), "Fall");
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnTarget) {
    anim->AddState("Idle", SlideX());
    anim->AddState("Dead", SlideX());
    anim->AddTransition({.from = "", .to = "Dead", .parameter = "dead", .value = true});
    anim->Play("Idle");
    anim->SetBool("dead", true);
    Run(3);
    EXPECT_EQ(anim->CurrentState(), "Dead");
    // The bool stays true for all three frames; restarting "Dead" each time would leave 0.25.
    EXPECT_FLOAT_EQ(anim->StateTime(), 0.75f);
}

TEST_F(AnimatorTest, TransitionToAnUnknownStateIsIgnoredWithOneWarning) {
    anim->AddState("Idle", SlideX());
    anim->AddTransition({.from = "Idle", .to = "Ghost", .parameter = "go", .isTrigger = true});
    anim->Play("Idle");
    anim->SetTrigger("go");
    Run(4);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(Warnings(), 1u);
}

TEST_F(AnimatorTest, PlayRestartsFromTheFirstFrame) {
    anim->AddState("Slide", SlideX());
    anim->Play("Slide");
    Run(3);
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 1.5f);
    anim->Play("Slide");
    // No frame runs in between: Play itself puts the first frame on the object.
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
}

TEST_F(AnimatorTest, UnknownStateLogsOneWarningAndChangesNothing) {
    anim->AddState("Slide", SlideX());
    anim->Play("Slide");
    Run(2);
    anim->Play("Fire");
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Fire\""));
    EXPECT_EQ(anim->CurrentState(), "Slide");
    EXPECT_FLOAT_EQ(anim->StateTime(), 0.5f);
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 1);
}

TEST_F(AnimatorTest, DisabledAnimatorStopsWhereItIs) {
    anim->AddState("Slide", SlideX(2));
    anim->Play("Slide");
    Run(2);
    anim->SetEnabled(false);
    Run(4);
    // This clip lasts 2 s, so x moves 1 per second; four frames while disabled add nothing.
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(anim->StateTime(), 0.5f);
    // Playing while disabled picks the state but shows nothing until enabled.
    anim->Play("Slide");
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 0.5f);
    anim->SetEnabled(true);
    Run(1);
    // Counted from the restart, one frame gives 0.25; going on from the old time would give 0.75.
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 0.25f);
}

TEST_F(AnimatorTest, ScaledTimeStopsAtTimeScaleZeroUnlessUnscaled) {
    SceneObject* other = engine.CreateObject("Menu");
    auto* unscaled = other->AddComponent<Animator>();
    unscaled->useUnscaledTime = true;
    anim->AddState("Slide", SlideX());
    unscaled->AddState("Slide", SlideX());
    anim->Play("Slide");
    unscaled->Play("Slide");
    Time::SetTimeScale(0);
    Run(2);
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(other->LocalPosition().x, 1);
    Time::SetTimeScale(2);
    // The frame counts 0.5 s for the scaled animator and 0.25 s for the other, which reaches 0.75
    // s.
    Run(1);
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(other->LocalPosition().x, 1.5f);
}

TEST_F(AnimatorTest, DefaultStatePlaysOnCreation) {
    // Created first and set up afterwards: the default state starts at the first advance.
    anim->AddState("Slide", SlideX());
    anim->defaultState = "Slide";
    // Setting the field starts nothing by itself; the state begins with the next frame and gets
    // its full 0.25 s.
    EXPECT_EQ(anim->CurrentState(), "");
    Run(1);
    EXPECT_EQ(anim->CurrentState(), "Slide");
    EXPECT_FLOAT_EQ(obj->LocalPosition().x, 0.5f);

    // Built inside a scene: the animator is created after its set-up, so it starts at once.
    // (Loading the scene removes the fixture's object.)
    engine.RegisterScene("Test", 0, [] {
        SceneObject* box = CreateObject("Gift");
        auto* a = box->AddComponent<Animator>();
        a->AddState("Idle", Clip(1, true, {Track(TrackProperty::PositionY, {{0, 3}, {1, 5}})}));
        a->defaultState = "Idle";
    });
    ASSERT_TRUE(engine.LoadSceneNow("Test"));
    SceneObject* box = engine.Find("Gift");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponent<Animator>()->CurrentState(), "Idle");
    // No frame has run since the load, so 3 comes from the first key; one frame later a quarter of
    // the way to 5 gives 3.5.
    EXPECT_FLOAT_EQ(box->LocalPosition().y, 3);
    Run(1);
    EXPECT_FLOAT_EQ(box->LocalPosition().y, 3.5f);
}

TEST_F(AnimatorTest, ZeroLengthClipShowsOneFrameAndFiresOnce) {
    auto* probe = obj->AddComponent<EventProbe>();
    // A length of 0 leaves no time to loop over or divide by: the clip counts as finished, with
    // NormalizedTime 1, and its event fires once in spite of `loop`.
    anim->AddState("Snap", Clip(0, true, {Track(TrackProperty::ScaleX, {{0, 2}})}, {{0, "Hit"}}));
    anim->Play("Snap");
    Run(5);
    EXPECT_FLOAT_EQ(obj->LocalScale().x, 2);
    EXPECT_EQ(probe->hits.size(), 1u);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);
}

}  // namespace
}  // namespace ah
