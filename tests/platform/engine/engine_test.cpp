// The engine's rules: lifecycle and execution order, fixed steps, time, removal, scenes, handles.
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ah {
namespace {

// Shared by all Recorder objects, so the order of entries shows the order of hooks across objects.
// SetUp empties it for each test.
std::vector<std::string> g_events;

// Logs its lifecycle hooks as "label.hook". The label is read when a hook runs, so changing it
// after AddComponent affects later entries. Clearing recordFrames silences the step and frame
// entries that would otherwise crowd the list.
class Recorder : public SceneComponent {
    AH_COMPONENT(Recorder)
public:
    Recorder() = default;
    explicit Recorder(std::string l) : label(std::move(l)) {}
    std::string label = "r";
    bool recordFrames = true;
    void OnCreated() override { g_events.push_back(label + ".created"); }
    void OnActivated() override { g_events.push_back(label + ".activated"); }
    void OnStarted() override { g_events.push_back(label + ".started"); }
    void OnFixedStep() override {
        if (recordFrames) g_events.push_back(label + ".step");
    }
    void OnFrame() override {
        if (recordFrames) g_events.push_back(label + ".frame");
    }
    void OnDeactivated() override { g_events.push_back(label + ".deactivated"); }
    void OnRemoved() override { g_events.push_back(label + ".removed"); }
};

class Counter : public SceneComponent {
    AH_COMPONENT(Counter)
public:
    int steps = 0, frames = 0;
    void OnFixedStep() override { ++steps; }
    void OnFrame() override { ++frames; }
};

// Each test gets its own engine, and the log capture is emptied because several tests search it
// for errors.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        Log::SetEcho(false);
        Log::ClearCapture();
    }
    Engine engine;
};

TEST_F(EngineTest, LifecycleRunsInOrderAndRemovalWaitsForTheEndOfTheFrame) {
    SceneObject* obj = engine.CreateObject("A");
    obj->AddComponent<Recorder>("a");
    // Outside a scene build, AddComponent runs the created and activated hooks at once, while
    // started waits for the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.created", "a.activated"}));
    // A frame of 0.02 s holds exactly one fixed step, and the step runs before the frame hook.
    engine.Frame(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.created", "a.activated", "a.started", "a.step",
                                                  "a.frame"}));

    g_events.clear();
    engine.Destroy(obj);
    EXPECT_NE(engine.Find("A"), nullptr) << "removal takes effect at the end of the frame";
    // The doomed object still gets its step and frame hooks in this frame; deactivation and
    // removal follow them.
    engine.Frame(0.02f);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"a.step", "a.frame", "a.deactivated", "a.removed"}));
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(EngineTest, SceneBuildCreatesEveryObjectBeforeAnyStarts) {
    engine.RegisterScene("S", 0, [&] {
        for (const char* name : {"x", "y"}) {
            SceneObject* o = engine.CreateObject(name);
            auto* r = o->AddComponent<Recorder>();
            r->label = name;  // set after AddComponent, as a scene editor would, before OnCreated
            r->recordFrames = false;
        }
    });
    engine.LoadSceneNow("S");
    engine.Frame(0.02f);
    // Created and activated run as a pair per object once the build function has finished, and the
    // started hooks wait for the frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"x.created", "x.activated", "y.created",
                                                  "y.activated", "x.started", "y.started"}));
}

TEST_F(EngineTest, ExecutionOrderThenCreationOrder) {
    auto add = [&](const char* label, int order) {
        auto* r = engine.CreateObject(label)->AddComponent<Recorder>();
        r->label = label;
        // The order is set after the component was created and still counts at the next frame.
        // Lower values run first, and equal ones keep creation order.
        r->executionOrder = order;
    };
    add("late", 5);
    add("first", -1);
    add("tieA", 0);
    add("tieB", 0);
    g_events.clear();
    engine.Frame(0.02f);
    std::vector<std::string> frames;
    // Step entries are in the list as well, so the frame entries are filtered out for comparison.
    for (auto& e : g_events)
        if (e.ends_with(".frame")) frames.push_back(e);
    EXPECT_EQ(frames,
              (std::vector<std::string>{"first.frame", "tieA.frame", "tieB.frame", "late.frame"}));
}

TEST_F(EngineTest, FixedStepsPerFrameFollowTheAccumulator) {
    struct Case {
        float frameTime;
        int frames;
        int expectedSteps;
    };
    // The first three cases each add up to 1 s and so to 50 steps: at 1/60 s some frames run none,
    // and at 0.05 s they average 2.5. Three frames of 1 s would need 150 steps, but 50 are
    // expected, so long frames are cut, on average to a third of a second. Counts must match
    // exactly, so rounding may not lose a step.
    for (Case c :
         {Case{0.02f, 50, 50}, Case{1 / 60.f, 60, 50}, Case{0.05f, 20, 50}, Case{1.0f, 3, 50}}) {
        Engine e;
        auto* counter = e.CreateObject("c")->AddComponent<Counter>();
        for (int i = 0; i < c.frames; ++i) e.Frame(c.frameTime);
        EXPECT_EQ(counter->steps, c.expectedSteps) << "frame time " << c.frameTime;
        EXPECT_EQ(counter->frames, c.frames);
    }
}

TEST_F(EngineTest, TimeScaleAndFixedStepChangesTakeEffect) {
    auto* counter = engine.CreateObject("c")->AddComponent<Counter>();
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    EXPECT_EQ(counter->steps, 10);
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    // At half speed ten frames give 10 x 0.02 x 0.5 = 0.1 s, which is 5 more steps.
    EXPECT_EQ(counter->steps, 15);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    Time::SetFixedDeltaTime(0.01f);
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    // The scale is still 0.5, so another 0.1 s passes; with steps of 0.01 s that is 10 more.
    EXPECT_EQ(counter->steps, 25);
    Time::SetTimeScale(0);
    engine.Frame(0.02f);
    EXPECT_EQ(counter->steps, 25) << "a stopped clock runs no steps";
}

// Methods become callable by name through Schedulable in the constructor. Schedule refuses a name
// that was not registered there.
class Scheduled : public SceneComponent {
    AH_COMPONENT(Scheduled)
public:
    Scheduled() {
        Schedulable("Tick", &Scheduled::Tick);
        Schedulable("Other", &Scheduled::Other);
    }
    std::vector<double> ticks;
    int others = 0;
    void Tick() { ticks.push_back(Time::Now()); }
    void Other() { ++others; }
};

TEST_F(EngineTest, ScheduledCallsOnceRepeatingAndZeroDelay) {
    auto* s = engine.CreateObject("s")->AddComponent<Scheduled>();
    s->Schedule("Other", 0);
    // The first number is the delay and the second the interval, so calls fall due at 0.5, 1.5 and
    // 2.5 s, and the next at 3.5 s lies outside the 3.0 s run.
    s->ScheduleRepeating("Tick", 0.5, 1.0);
    engine.Frame(0.02f);
    EXPECT_EQ(s->others, 1) << "a delay of 0 runs at the next step 5";
    for (int i = 0; i < 149; ++i) engine.Frame(0.02f);  // 3.0 s in all
    ASSERT_EQ(s->ticks.size(), 3u);
    // Calls run on steps of 0.02 s, so one may come up to a step late; the tolerance is just above
    // that.
    EXPECT_NEAR(s->ticks[0], 0.5, 0.021);
    EXPECT_NEAR(s->ticks[1], 1.5, 0.021);
    EXPECT_NEAR(s->ticks[2], 2.5, 0.021);
    EXPECT_EQ(s->others, 1);
}

TEST_F(EngineTest, CancellingScheduledCalls) {
    auto* s = engine.CreateObject("s")->AddComponent<Scheduled>();
    auto* other = engine.CreateObject("o")->AddComponent<Scheduled>();
    s->Schedule("Tick", 0.1);
    s->Schedule("Tick", 0.2);
    s->Schedule("Other", 0.1);
    EXPECT_TRUE(s->IsScheduled("Tick"));
    s->CancelScheduled("Tick");
    EXPECT_FALSE(s->IsScheduled("Tick"));
    other->Schedule("Tick", 0.1);
    s->ScheduleRepeating("Other", 0.5, 0.5);
    // Ten frames cover 0.2 s. The single call to Other at 0.1 s runs, while the repeating one is
    // not due before 0.5 s, hence a count of 1.
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    EXPECT_TRUE(s->ticks.empty()) << "cancel removes every pending call of that name";
    EXPECT_EQ(other->ticks.size(), 1u) << "other components keep their calls";
    EXPECT_EQ(s->others, 1);
    other->CancelScheduled("Tick");
    s->CancelScheduled("Other");  // as another component would, through the handle
    // Another second takes the clock to 1.2 s, past the times when the repeating call would have
    // run at 0.5 and 1.0 s.
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    EXPECT_EQ(s->others, 1);
}

// Cancels from within its own frame hook, testing the handle first because the target may have
// been removed. It cancels again in later frames, when nothing is pending.
class Canceller : public SceneComponent {
    AH_COMPONENT(Canceller)
public:
    Ref<Scheduled> target;
    void OnFrame() override {
        if (Time::Now() > 0.25 && target) target->CancelScheduled("Tick");
    }
};

TEST_F(EngineTest, AnotherComponentCancelsAPendingCall) {
    auto* s = engine.CreateObject("s")->AddComponent<Scheduled>();
    engine.CreateObject("c")->AddComponent<Canceller>()->target = s;
    s->ScheduleRepeating("Tick", 0.1, 0.1);
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    // The first frame past 0.25 s comes before the third tick at 0.3 s, so two ticks remain.
    EXPECT_EQ(s->ticks.size(), 2u) << "ticks at 0.1 and 0.2, then cancelled by the other component";
}

TEST_F(EngineTest, ScheduledCallsRunWhileInactiveAndStopWithTheirComponent) {
    SceneObject* obj = engine.CreateObject("s");
    auto* s = obj->AddComponent<Scheduled>();
    s->ScheduleRepeating("Other", 0, 0.1);
    obj->SetActive(false);
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    // Calls fall due at 0 and 0.1 s. Whether the one at 0.2 s still fits into the ten frames
    // depends on rounding, so the count has a lower bound.
    EXPECT_GE(s->others, 2);
    // The raw pointer dangles once the object is removed, so the handle is what gets asked
    // afterwards.
    Ref<Scheduled> handle = s;
    engine.Destroy(obj);
    engine.Frame(0.02f);
    EXPECT_FALSE(handle.IsAlive());
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);  // nothing left to call into
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "failed"));
}

TEST_F(EngineTest, UnknownMethodIsRefusedWithAnError) {
    auto* s = engine.CreateObject("s")->AddComponent<Scheduled>();
    // Nope was not registered, so nothing becomes pending and the error names the method.
    s->Schedule("Nope", 0);
    EXPECT_FALSE(s->IsScheduled("Nope"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Nope"));
}

// Coroutines that note their progress in a member list, so a test can tell how far each one came
// before it was stopped or ended.
class Routines : public SceneComponent {
    AH_COMPONENT(Routines)
public:
    std::vector<std::string> log;
    StepRoutine Waits() {
        log.push_back("begin");
        co_await Wait(1.0);
        // The time is written in rounded hundredths, so waking at 1.00 s reads "100" in spite of
        // small float errors.
        log.push_back("after 1s@" + std::to_string(static_cast<int>(Time::Now() * 100 + 0.5)));
        co_await NextFrame();
        log.push_back("next frame");
        // The tests end or stop this routine long before ten more seconds pass, so the entry after
        // it must not appear.
        co_await Wait(10);
        log.push_back("never");
    }
    StepRoutine Throws() {
        co_await Wait(0.1);
        throw std::runtime_error("boom");
    }
    StepRoutine Survives() {
        co_await Wait(0.2);
        log.push_back("survived");
    }
};

TEST_F(EngineTest, RoutinesWaitOnScaledTime) {
    auto* r = engine.CreateObject("r")->AddComponent<Routines>();
    r->StartRoutine(r->Waits());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"})) << "runs at once until its first wait";
    Time::SetTimeScale(0.5f);
    // 99 frames of 0.02 s at half speed make 0.99 s, just short of the wait.
    for (int i = 0; i < 99; ++i) engine.Frame(0.02f);
    EXPECT_EQ(r->log.size(), 1u) << "0.99 s of scaled time has not passed yet";
    // Two frames take the clock to 1.00 and 1.01 s, which leaves one frame of slack for rounding.
    // The second may already resume the NextFrame wait, so the size check is a minimum.
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    ASSERT_GE(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "after 1s@100");
    engine.Frame(0.02f);
    EXPECT_EQ(r->log.back(), "next frame");
}

TEST_F(EngineTest, RoutinesEndOnDeactivationAndRemoval) {
    SceneObject* a = engine.CreateObject("a");
    auto* ra = a->AddComponent<Routines>();
    ra->StartRoutine(ra->Waits());
    // Deactivation discards waiting routines instead of pausing them. After the object is active
    // again, 2 s pass and the 1 s wait never resumes.
    a->SetActive(false);
    EXPECT_EQ(ra->RoutineCount(), 0u);
    a->SetActive(true);
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
    EXPECT_EQ(ra->log, (std::vector<std::string>{"begin"}));

    SceneObject* b = engine.CreateObject("b");
    auto* rb = b->AddComponent<Routines>();
    rb->StartRoutine(rb->Waits());
    // The routine is still suspended when its object goes, so the later frames would show up any
    // attempt to resume it.
    engine.Destroy(b);
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
    EXPECT_FALSE(engine.Find("b"));
}

TEST_F(EngineTest, AnExceptionEndsOnlyItsOwnRoutineAndIsLogged) {
    auto* r = engine.CreateObject("r")->AddComponent<Routines>();
    // The throwing routine starts first and fails at 0.1 s, so the other, due at 0.2 s, has to
    // outlive that failure. A count of 0 shows that failed and finished routines are both dropped.
    r->StartRoutine(r->Throws());
    r->StartRoutine(r->Survives());
    for (int i = 0; i < 20; ++i) engine.Frame(0.02f);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(r->log, (std::vector<std::string>{"survived"}));
    EXPECT_EQ(r->RoutineCount(), 0u);
}

TEST_F(EngineTest, DelayedRemovalTakesChildrenAtTheFrameItFallsDue) {
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* child = engine.CreateObject("child", parent);
    child->AddComponent<Recorder>()->label = "child";
    Ref<SceneObject> childRef = child;
    // Four frames reach 0.08 s, so the child is still alive; the fifth reaches 0.1 s and removes
    // it with its parent.
    engine.Destroy(parent, 0.1);
    for (int i = 0; i < 4; ++i) engine.Frame(0.02f);
    EXPECT_TRUE(childRef.IsAlive());
    engine.Frame(0.02f);
    EXPECT_FALSE(childRef.IsAlive());
    EXPECT_EQ(g_events.back(), "child.removed");
}

TEST_F(EngineTest, SceneLoadsAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    engine.RegisterScene("One", 0, [&] {
        engine.CreateObject("scenery")->AddComponent<Recorder>()->label = "one";
        SceneObject* keeper = engine.CreateObject("keeper");
        keeper->AddComponent<Recorder>()->label = "keeper";
        // The keeper belongs to scene One but is exempt from its removal when scene Two loads.
        engine.KeepAcrossScenes(keeper);
    });
    engine.RegisterScene("Two", 1, [&] {
        auto* r = engine.CreateObject("two")->AddComponent<Recorder>();
        r->label = "two";
        r->recordFrames = false;
    });
    engine.LoadSceneNow("One");
    engine.Frame(0.02f);
    EXPECT_EQ(engine.ActiveSceneIndex(), 0);
    g_events.clear();
    // LoadScene only queues the change, unlike LoadSceneNow, and its result tells whether the
    // scene is registered.
    ASSERT_TRUE(engine.LoadScene("Two"));
    EXPECT_EQ(engine.ActiveSceneName(), "One") << "the load waits for the end of the frame";
    engine.Frame(0.02f);
    EXPECT_EQ(engine.ActiveSceneName(), "Two");
    EXPECT_EQ(engine.ActiveSceneIndex(), 1);
    EXPECT_TRUE(engine.Find("keeper"));
    EXPECT_FALSE(engine.Find("scenery"));
    // The old scene is removed after this frame's hooks; the new one's starts wait for the next
    // frame.
    auto pos = [&](const std::string& e) {
        // An event that is not in the list gives the list's size and so sorts after every real
        // one.
        return std::find(g_events.begin(), g_events.end(), e) - g_events.begin();
    };
    EXPECT_LT(pos("one.frame"), pos("one.removed"));
    EXPECT_LT(pos("one.removed"), pos("two.created"));
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "two.started"), 0);
    engine.Frame(0.02f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "two.started"), 1);
    EXPECT_FALSE(engine.LoadScene("Missing"));
}

TEST_F(EngineTest, HandlesGoDeadAndADeadDereferenceIsLoggedNotUndefined) {
    SceneObject* obj = engine.CreateObject("gone");
    Ref<SceneObject> ref = obj;
    Ref<Counter> comp = obj->AddComponent<Counter>();
    EXPECT_TRUE(ref && comp);
    engine.Destroy(obj);
    engine.Frame(0.02f);
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_FALSE(comp.IsAlive());
    EXPECT_EQ(ref.Get(), nullptr);
    // Get answers null for a dead handle, whereas the arrow throws DeadReference and logs an
    // error, so code that may outlive its target has to test the handle first.
    EXPECT_THROW(ref->Name(), DeadReference);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "removed object"));
}

TEST_F(EngineTest, ActivationRunsCreatedOnceAndActivatedEachTime) {
    SceneObject* panel = engine.CreateObject("panel");
    panel->SetActive(false);
    // On an active object this call would run created and activated at once; here both wait for
    // the first SetActive(true).
    panel->AddComponent<Recorder>("p");
    EXPECT_TRUE(g_events.empty())
        << "an inactive object's components wait for their first activation";
    panel->SetActive(true);
    panel->SetActive(false);
    panel->SetActive(true);
    // The second activation adds activated but no second created, so one-time set-up belongs in
    // OnCreated.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.created", "p.activated", "p.deactivated",
                                                  "p.activated"}));
}

TEST_F(EngineTest, DisabledComponentsGetNoFrameOrStepHooks) {
    auto* counter = engine.CreateObject("c")->AddComponent<Counter>();
    counter->SetEnabled(false);
    for (int i = 0; i < 5; ++i) engine.Frame(0.02f);
    EXPECT_EQ(counter->frames, 0);
    EXPECT_EQ(counter->steps, 0);
    counter->SetEnabled(true);
    engine.Frame(0.02f);
    // Frames missed while disabled are not made up: the count goes from 0 to 1.
    EXPECT_EQ(counter->frames, 1);
}

TEST_F(EngineTest, InstantiateBuildsATemplateAndCopiesALiveObject) {
    // The function is the template: it runs on a new root object and adds the tag, component and
    // child.
    ObjectTemplate box("Box", [](SceneObject& root) {
        root.SetTag("Enamy");
        root.AddComponent<Counter>();
        SceneObject* child = Engine::Get().CreateObject("Picture", &root);
        child->SetLocalPosition({0, 1, 0});
    });
    SceneObject* a = engine.Instantiate(box, {2, 3, 0});
    EXPECT_EQ(a->Name(), "Box");
    EXPECT_EQ(a->Tag(), "Enamy");
    // The child's local offset (0, 1, 0) is added to the root placed at (2, 3, 0), giving (2, 4,
    // 0).
    EXPECT_EQ(a->Child(0)->Position(), (Vec3{2, 4, 0}));
    a->GetComponent<Counter>()->steps = 7;
    // Passing an object instead of a template copies it as it is now. Running the template again
    // would give 0 steps, so the 7 shows where the copy came from.
    SceneObject* b = engine.Instantiate(*a, {0, 0, 0});
    EXPECT_EQ(b->GetComponent<Counter>()->steps, 7) << "a live copy keeps the current state";
    EXPECT_EQ(b->ChildCount(), 1u);
    EXPECT_NE(b->GetComponent<Counter>(), a->GetComponent<Counter>());
}

TEST_F(EngineTest, TransformsComposeThroughParents) {
    SceneObject* parent = engine.CreateObject("p");
    parent->SetPosition({1, 0, 0});
    parent->SetEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 1});
    SceneObject* child = engine.CreateObject("c", parent);
    child->SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then the parent's position: (1, 0) becomes (2, 0),
    // turning by 90 degrees gives (0, 2), and adding (1, 0) gives (1, 2).
    Vec3 p = child->Position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    // A world position has to be converted back through the parent's scale and rotation into a
    // local one; reading it again checks that both directions agree.
    child->SetPosition({5, 5, 0});
    EXPECT_NEAR(child->Position().x, 5, 1e-4);
    EXPECT_NEAR(child->Position().y, 5, 1e-4);
    parent->SetEulerAngles({0, 0, -90});
    EXPECT_NEAR(parent->EulerAngles().z, 270, 1e-3) << "angles read back in [0, 360)";
}

}  // namespace
}  // namespace ah
