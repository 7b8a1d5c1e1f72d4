// Contacts: recorded during the step, delivered after it to both objects; triggers, hits, layers,
// scale, removal and hooks that change the world.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "physics_fixture.h"

namespace ah::testing {
namespace {

using Events = std::vector<std::string>;

// The list comes in by value, so sorting leaves the log itself in order. Useful where two contacts
// start in one step and their order is not under test.
Events Sorted(Events e) {
    std::sort(e.begin(), e.end());
    return e;
}

// At one step a frame, 13 frames bring the visitor to x = -0.7, one step short of touching, and 16
// bring it to -0.4. Another 30 carry it to 2.6, well past 0.6, where the overlap ends.
TEST_F(PhysicsTest, ATriggerOverlapReachesBothObjectsAfterTheStepAndEndsWhenItLeaves) {
    SceneObject* zone = MakeBox("Zone", {0, 0}, {1, 1}, false, BodyType::Static, true);
    SceneObject* visitor = MakeBox("Visitor", {-2, 0}, {0.2f, 0.2f});
    BodyOf(visitor).gravityScale = 0;
    BodyOf(visitor).SetVelocity({5, 0});  // 0.1 m per step: overlapping from x = -0.6
    Frames(13);
    EXPECT_TRUE(LogOf(zone).events.empty());
    Frames(3);
    EXPECT_EQ(LogOf(zone).events, (Events{"begin Visitor"}));
    EXPECT_EQ(LogOf(visitor).events, (Events{"begin Zone"}));
    EXPECT_FALSE(LogOf(zone).worldLockedInHook) << "hooks run after Box2D's step, never inside it";
    EXPECT_TRUE(LogOf(zone).inFixedStep);
    EXPECT_NEAR(BodyOf(visitor).Velocity().x, 5, 1e-5f) << "a trigger pushes nothing";

    Frames(30);
    EXPECT_EQ(LogOf(zone).events, (Events{"begin Visitor", "end Visitor"}));
    EXPECT_EQ(LogOf(visitor).events, (Events{"begin Zone", "end Zone"}));
}

TEST_F(PhysicsTest, ASolidHitReachesBothWithAContactPointBetweenThem) {
    SceneObject* ground = MakeGround();
    SceneObject* ball = engine.CreateObject("Ball");
    ball->SetPosition({1, 2, 0});
    ball->AddComponent<Body2D>();
    ball->AddComponent<CircleCollider2D>()->radius = 0.25f;
    ball->AddComponent<ContactLog>();
    Frames(60);
    // Both must be ASSERTs: without a hit, hits[0] below would read from an empty vector. The
    // exact lists also show that lying on the ground for the remaining frames adds no second hit.
    ASSERT_EQ(LogOf(ball).events, (Events{"hit Ground"}));
    ASSERT_EQ(LogOf(ground).events, (Events{"hit Ball"}));
    const Hit& forBall = LogOf(ball).hits[0];
    const Hit& forGround = LogOf(ground).hits[0];
    EXPECT_EQ(forBall.other, ground);
    EXPECT_EQ(forGround.other, ball);
    EXPECT_NEAR(forBall.point.x, 1, 0.02f);
    EXPECT_GT(forBall.point.y, -0.5f);
    EXPECT_LT(forBall.point.y, 0.3f);
    EXPECT_EQ(forBall.point, forGround.point);
    EXPECT_NEAR(forBall.normal.y, 1, 1e-4f) << "out of the ground, towards the ball";
    EXPECT_NEAR(forGround.normal.y, -1, 1e-4f);
    // Other's velocity minus the receiver's own: 0 - (-v) = +v for the ball falling at speed v,
    // and -v - 0 = -v for the ground. It has to be the speed from before the impact, as a ball at
    // rest would give about 0.
    EXPECT_GT(forBall.relativeVelocity.y, 4) << "the ground's velocity seen from the falling ball";
    EXPECT_LT(forGround.relativeVelocity.y, -4);
    EXPECT_NEAR(ball->Position().y, 0.25f, 0.02f) << "rests on the ground";
}

// Expected heights follow from the sizes: {1, 2} upright has its centre 1 above the ground, {3, 1}
// lying down 0.5. fixedRotation keeps a shape from tipping over, which would change its height.
TEST_F(PhysicsTest, CapsuleAndPolygonShapesRestOnTheirOutline) {
    MakeGround();
    SceneObject* capsule = engine.CreateObject("Capsule");
    capsule->SetPosition({-3, 3, 0});
    capsule->AddComponent<Body2D>()->fixedRotation = true;
    capsule->AddComponent<CapsuleCollider2D>()->size = {1, 2};
    SceneObject* lying = engine.CreateObject("Lying");
    lying->SetPosition({0, 3, 0});
    lying->AddComponent<Body2D>()->fixedRotation = true;
    auto* sideways = lying->AddComponent<CapsuleCollider2D>();
    sideways->size = {3, 1};
    sideways->vertical = false;
    SceneObject* ell = engine.CreateObject("Ell");  // concave: split into convex parts
    ell->SetPosition({3, 3, 0});
    ell->AddComponent<Body2D>()->fixedRotation = true;
    // (0.5, 0.5) is the inward corner. Box2D polygons must be convex, so this outline takes two
    // fixtures or more, and the check below leaves the exact split open.
    ell->AddComponent<PolygonCollider2D>()->points = {{0, 0},       {2, 0},    {2, 0.5f},
                                                      {0.5f, 0.5f}, {0.5f, 2}, {0, 2}};
    Frames(150);
    EXPECT_EQ(capsule->GetComponent<CapsuleCollider2D>()->FixtureCount(), 3u);
    EXPECT_NEAR(capsule->Position().y, 1, 0.02f);
    EXPECT_NEAR(lying->Position().y, 0.5f, 0.02f);
    EXPECT_GE(ell->GetComponent<PolygonCollider2D>()->FixtureCount(), 2u);
    EXPECT_NEAR(ell->Position().y, 0, 0.03f) << "its lowest corner is the object's origin";
}

// Flat's points lie on one line and enclose nothing. Bowtie's edges (0,0)-(1,1) and (1,0)-(0,1)
// cross at (0.5, 0.5), so its signed area cancels out to 0.
TEST_F(PhysicsTest, ADegeneratePolygonGetsNoShapeAndAMessage) {
    SceneObject* o = engine.CreateObject("Flat");
    o->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {2, 0}};
    SceneObject* bowtie = engine.CreateObject("Bowtie");
    bowtie->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    Frames(2);
    EXPECT_EQ(o->GetComponent<PolygonCollider2D>()->FixtureCount(), 0u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "PolygonCollider2D on \"Flat\" gets no shape"));
    EXPECT_EQ(bowtie->GetComponent<PolygonCollider2D>()->FixtureCount(), 0u);
    // Two bad colliders over two frames would give four messages if each frame reported again.
    int reports = 0;
    for (const LogLine& line : Log::Captured())
        reports += line.text.find("gets no shape") != std::string::npos;
    EXPECT_EQ(reports, 2) << "reported once, not at every step";
}

TEST_F(PhysicsTest, ADestroyedObjectGetsNoMoreContacts) {
    SceneObject* zone = MakeBox("Zone", {0, 0}, {4, 4}, false, BodyType::Static, true);
    SceneObject* coin = MakeBox("Coin", {0, 0}, {0.5f, 0.5f});
    BodyOf(coin).gravityScale = 0;
    Frames(1);
    ASSERT_EQ(LogOf(zone).events, (Events{"begin Coin"}));
    engine.Destroy(coin);
    Frames(5);
    EXPECT_EQ(LogOf(zone).events, (Events{"begin Coin"})) << "no end for a removed object";
    // The body left is the zone's: a collider without a Body2D still has a body in the world.
    EXPECT_EQ(PhysicsWorld2D::Current()->BodyCount(), 1u);
    EXPECT_EQ(PhysicsWorld2D::Current()->PendingContacts(), 0u);
}

TEST_F(PhysicsTest, DeactivatingOrTurningStaticEndsOverlapsAtTheNextDelivery) {
    SceneObject* zone = MakeBox("Zone", {0, 0}, {4, 4}, false, BodyType::Static, true);
    SceneObject* a = MakeBox("A", {-1, 0}, {0.5f, 0.5f});
    SceneObject* b = MakeBox("B", {1, 0}, {0.5f, 0.5f});
    BodyOf(a).gravityScale = 0;
    BodyOf(b).gravityScale = 0;
    Frames(1);
    ASSERT_EQ(Sorted(LogOf(zone).events), (Events{"begin A", "begin B"}));

    // Deactivating queues nothing yet, so the one pending contact below is B's end. That is why
    // "end B" is delivered ahead of "end A", although A was changed first.
    a->SetActive(false);
    // Box2D makes no contact between two bodies when neither is dynamic, so B loses the static
    // zone without moving.
    BodyOf(b).SetType(BodyType::Static);  // Box2D reports the end right here, outside a step
    EXPECT_EQ(PhysicsWorld2D::Current()->PendingContacts(), 1u);
    EXPECT_EQ(LogOf(zone).events.size(), 2u) << "kept for the next delivery";
    Frames(1);
    const Events before(LogOf(zone).events.begin(), LogOf(zone).events.begin() + 2);
    EXPECT_EQ(LogOf(zone).events, (Events{before[0], before[1], "end B", "end A"}));
    EXPECT_EQ(LogOf(b).events, (Events{"begin Zone", "end Zone"}));
    EXPECT_EQ(LogOf(a).events, (Events{"begin Zone"})) << "an inactive object gets no hooks";

    a->SetActive(true);
    BodyOf(b).SetType(BodyType::Dynamic);
    Frames(1);
    ASSERT_EQ(LogOf(zone).events.size(), 6u);
    EXPECT_EQ(Sorted({LogOf(zone).events[4], LogOf(zone).events[5]}),
              (Events{"begin A", "begin B"}));
}

// The crate lies wholly inside the zone, so nothing but the switch can end the overlap. Both the
// end and the hit must arrive within one frame, in that order.
TEST_F(PhysicsTest, SwitchingATriggerToSolidEndsTheOverlapAndStartsAHit) {
    SceneObject* zone = MakeBox("Zone", {0, 0}, {2, 2}, false, BodyType::Static, true);
    SceneObject* crate = MakeBox("Crate", {0, 0.5f}, {0.5f, 0.5f});
    BodyOf(crate).gravityScale = 0;
    Frames(1);
    zone->GetComponent<BoxCollider2D>()->SetTrigger(false);
    Frames(1);
    EXPECT_EQ(LogOf(zone).events, (Events{"begin Crate", "end Crate", "hit Crate"}));
}

TEST_F(PhysicsTest, ADisabledColliderHasNoFixturesUntilEnabledAgain) {
    SceneObject* zone = MakeBox("Zone", {0, 0}, {2, 2}, false, BodyType::Static, true);
    SceneObject* guest = MakeBox("Guest", {0, 0}, {0.3f, 0.3f});
    BodyOf(guest).gravityScale = 0;
    Frames(1);
    auto* shape = zone->GetComponent<BoxCollider2D>();
    shape->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(shape->FixtureCount(), 0u);
    EXPECT_EQ(LogOf(zone).events, (Events{"begin Guest", "end Guest"}));
    shape->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(shape->FixtureCount(), 1u);
    EXPECT_EQ(LogOf(guest).events, (Events{"begin Zone", "end Zone", "begin Zone"}));
}

TEST_F(PhysicsTest, AScaledUpBoxCollidesEarlier) {
    // Gives the step of the first hit, or -1 after 100 steps without one. As -1 would pass for an
    // early landing, both results are checked to be positive before they are compared.
    auto landingStep = [&](float scale) {
        SceneObject* ground = MakeGround();
        // The ground is 1 high around y = -0.5. Scaled by 5 it reaches from -3 to 2, so the box,
        // whose bottom starts at 4.75, falls 2.75 instead of 4.75.
        ground->SetLocalScale({1, scale, 1});
        SceneObject* ball = MakeBox("Ball", {0, 5}, {0.5f, 0.5f});
        for (int step = 1; step <= 100; ++step) {
            Frames(1);
            if (!LogOf(ball).hits.empty()) {
                engine.Destroy(ground);
                engine.Destroy(ball);
                Frames(1);
                return step;
            }
        }
        return -1;
    };
    const int plain = landingStep(1);
    const int tall = landingStep(5);  // top at y = 2 instead of 0
    ASSERT_GT(plain, 0);
    ASSERT_GT(tall, 0);
    EXPECT_LT(tall, plain);

    // Scaling after the fixtures exist remakes them too.
    SceneObject* block = MakeBox("Block", {0, 0}, {1, 1}, false);
    // The probe's left edge is at 1.1. The block reaches 0.5 at scale 1 and 1.5 at scale 3, so
    // growing alone makes them touch.
    SceneObject* probe = MakeBox("Probe", {1.2f, 0}, {0.2f, 0.2f});
    BodyOf(probe).gravityScale = 0;
    Frames(2);
    ASSERT_TRUE(LogOf(probe).hits.empty());
    block->SetLocalScale({3, 3, 1});
    Frames(1);
    EXPECT_EQ(LogOf(probe).events, (Events{"hit Block"}));
}

TEST_F(PhysicsTest, LayersThatDoNotCollideLetBodiesPass) {
    Physics2D::SetLayerCollision(20, 25, false);  // above Box2D's 16 filter bits on purpose
    SceneObject* ground = MakeGround();
    ground->SetLayer(25);
    SceneObject* ghost = MakeBox("Ghost", {-2, 1}, {0.5f, 0.5f});
    ghost->SetLayer(20);
    SceneObject* solid = MakeBox("Solid", {2, 1}, {0.5f, 0.5f});
    solid->SetLayer(21);
    Frames(50);
    // The ground spans y -1 to 0, so a centre under -1 means the ghost went through and did not
    // just sink in.
    EXPECT_LT(ghost->Position().y, -1);
    EXPECT_NEAR(solid->Position().y, 0.25f, 0.02f);
    EXPECT_TRUE(LogOf(ghost).events.empty());
    EXPECT_EQ(LogOf(ground).events, (Events{"hit Solid"}));
    EXPECT_FALSE(Physics2D::GetLayerCollision(25, 20));

    // Moving the resting body onto the excluded layer drops it through.
    solid->SetLayer(20);
    // The contact with the ground already exists, so the layer change must have it filtered again;
    // otherwise the body would stay at 0.25.
    Frames(30);
    EXPECT_LT(solid->Position().y, -0.5f);

    // And changing the matrix at run time applies to bodies already in the world.
    Physics2D::SetLayerCollision(20, 25, true);
    SceneObject* late = MakeBox("Late", {0, 1}, {0.5f, 0.5f});
    late->SetLayer(20);
    Frames(50);
    EXPECT_NEAR(late->Position().y, 0.25f, 0.02f);
}

// A hook that changes the world from inside the delivery: destroys, re-types, spawns, deactivates.
int g_vandalHits = 0;
// Hits are counted in a global because the component is destroyed by the hit it counts.
class Vandal : public SceneComponent {
    AH_COMPONENT(Vandal)
public:
    void OnHitBegin(const Hit& hit) override {
        ++g_vandalHits;
        Engine& e = Engine::Get();
        // hit.other and Object() are still used further down, so this relies on Destroy leaving
        // them in place until later. The other side must also still get its own hook after being
        // destroyed here.
        e.Destroy(hit.other);
        e.Destroy(&Object());
        if (auto* b = hit.other->GetComponent<Body2D>()) b->SetType(BodyType::Static);
        SceneObject* spawn = e.CreateObject("Spawn");
        spawn->SetPosition(Vec3(hit.point));
        spawn->AddComponent<Body2D>();
        spawn->AddComponent<CircleCollider2D>();
        Object().SetActive(false);
    }
    void OnOverlapBegin(SceneObject&) override {
        // Removes every object at once, while more contacts of this step wait for delivery.
        Engine::Get().LoadSceneNow("Empty");
    }
};

TEST_F(PhysicsTest, HooksThatDestroyOrReshapeTheWorldDoNotCrash) {
    g_vandalHits = 0;
    // A Ref can still be asked whether its object lives; a raw pointer would dangle by then.
    std::vector<Ref<SceneObject>> pieces;
    for (int i = 0; i < 3; ++i) {
        SceneObject* anvil = MakeBox("Anvil" + std::to_string(i), {i * 3.0f, 0}, {1, 1});
        BodyOf(anvil).gravityScale = 0;
        SceneObject* hammer =
            MakeBox("Hammer" + std::to_string(i), {i * 3.0f, 1.5f + i * 0.3f}, {0.5f, 0.5f});
        anvil->AddComponent<Vandal>();
        hammer->AddComponent<Vandal>();
        pieces.push_back(anvil);
        pieces.push_back(hammer);
    }
    Frames(60);
    EXPECT_EQ(g_vandalHits, 6) << "both sides of each hit heard it once";
    for (auto& p : pieces) EXPECT_FALSE(p.IsAlive());
    EXPECT_NE(engine.Find("Spawn"), nullptr);

    // A scene load inside the delivery removes the objects of contacts still waiting.
    engine.RegisterScene("Empty", 0, [] {});
    // Three overlaps start in the same step. The first one delivered loads the scene while the
    // others are still queued, with their objects gone.
    for (int i = 0; i < 3; ++i) {
        SceneObject* zone = MakeBox("Zone" + std::to_string(i), {i * 3.0f, 10}, {1, 1}, false,
                                    BodyType::Static, true);
        zone->AddComponent<Vandal>();
        MakeBox("Guest" + std::to_string(i), {i * 3.0f, 10}, {0.3f, 0.3f});
    }
    Frames(3);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_EQ(PhysicsWorld2D::Current()->BodyCount(), 0u);
    EXPECT_EQ(PhysicsWorld2D::Current()->PendingContacts(), 0u);
}

TEST_F(PhysicsTest, AHookThatThrowsIsLoggedAndOthersStillHearTheContact) {
    struct Thrower : SceneComponent {
        AH_COMPONENT(Thrower)
        void OnOverlapBegin(SceneObject&) override { throw std::runtime_error("boom"); }
    };
    SceneObject* zone = MakeBox("Zone", {0, 0}, {2, 2}, false, BodyType::Static, true);
    // MakeBox has already added a ContactLog, so the order is log, Thrower, log. Index 1 below is
    // the log after the throw, which shows that the exception stops neither the delivery nor the
    // later components.
    zone->AddComponent<Thrower>();
    zone->AddComponent<ContactLog>();  // a second log, after the thrower
    MakeBox("Guest", {0, 0}, {0.3f, 0.3f});
    Frames(1);
    EXPECT_TRUE(
        Log::Contains(LogLevel::Error, "OnOverlapBegin of Thrower on \"Zone\" failed: boom"));
    EXPECT_EQ(zone->GetComponents<ContactLog>()[1]->events, (Events{"begin Guest"}));
}

}  // namespace
}  // namespace ah::testing

namespace ah::testing {
namespace {

// A coin pulses its scale every frame while a car drives through it: one begin, one end, and the
// pulse still reaches the shape (the big phase touches what the small phase misses).
TEST_F(PhysicsTest, APulsingTriggerKeepsItsOverlapAndStillChangesShape) {
    struct Kind {
        const char* name;
        std::function<void(SceneObject*)> add;
    };
    const std::vector<Kind> kinds = {
        {"box", [](SceneObject* o) { o->AddComponent<BoxCollider2D>()->size = {1, 1}; }},
        {"circle", [](SceneObject* o) { o->AddComponent<CircleCollider2D>()->radius = 0.5f; }},
        {"capsule", [](SceneObject* o) { o->AddComponent<CapsuleCollider2D>()->size = {1, 2}; }},
        {"polygon",
         [](SceneObject* o) {
             // The notch at (0, 0.1) makes the outline concave. The car passes from one convex
             // part to the next, yet that must count as one overlap.
             o->AddComponent<PolygonCollider2D>()->points = {
                 {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.1f}, {-0.5f, 0.5f}};
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        SceneObject* coin = engine.CreateObject("Coin");
        kind.add(coin);
        // Whichever collider was added is found through its base class. The flag is written before
        // the first frame with this coin; a collider already in the world is switched through
        // SetTrigger, as in an earlier test.
        for (auto& c : coin->Components())
            if (auto* collider = dynamic_cast<Collider2D*>(c.get())) collider->isTrigger = true;
        coin->AddComponent<ContactLog>();
        SceneObject* car = MakeBox("Car", {-3, 0}, {0.2f, 0.2f});
        BodyOf(car).gravityScale = 0;
        BodyOf(car).SetVelocity({3, 0});  // 2 s across, about 20 pulses inside the coin
        for (int frame = 0; frame < 120; ++frame) {
            const float pulse = 1.f + 0.2f * std::sin(frame * 0.6f);
            coin->SetLocalScale({pulse, pulse, 1});
            Frames(1);
        }
        // Remaking the fixtures at a pulse must not show as an end and a new begin, or the log
        // would hold many pairs.
        EXPECT_EQ(LogOf(coin).events, (Events{"begin Car", "end Car"}));
        EXPECT_EQ(LogOf(car).events, (Events{"begin Coin", "end Coin"}));

        // A still visitor just outside the small coin is reached only when the coin grows.
        SceneObject* guest = MakeBox("Guest", {0.75f, 0}, {0.1f, 0.1f});
        // The guest's left edge is at 0.70. The coin reaches 0.5 at scale 1 and 1.0 at scale 2, so
        // the three scale changes give no contact, a begin and an end.
        BodyOf(guest).gravityScale = 0;
        coin->SetLocalScale({1, 1, 1});
        Frames(2);
        EXPECT_TRUE(LogOf(guest).events.empty());
        coin->SetLocalScale({2, 2, 1});
        Frames(1);
        EXPECT_EQ(LogOf(guest).events, (Events{"begin Coin"}));
        coin->SetLocalScale({1, 1, 1});
        Frames(1);
        EXPECT_EQ(LogOf(guest).events, (Events{"begin Coin", "end Coin"}));

        // The engine is shared by the four kinds, so the objects are removed and a frame run
        // before the next kind starts.
        engine.Destroy(coin);
        engine.Destroy(car);
        engine.Destroy(guest);
        Frames(1);
    }
}

}  // namespace
}  // namespace ah::testing
