// Sprites, trails and particle bursts: what they put into the draw list as objects move.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/render/draw_list.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"

namespace ah::test {
namespace {

// Each test gets its own engine, and Draw collects a fresh list without advancing time.
class WorldDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        m_engine = std::make_unique<Engine>();
    }
    void TearDown() override { m_engine.reset(); }
    // Sixty frames make one second, the base for the timings in the tests below.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) m_engine->Frame(1 / 60.f);
    }
    DrawList Draw() {
        DrawList list;
        m_engine->CollectDrawList(list);
        return list;
    }
    std::unique_ptr<Engine> m_engine;
};

TEST_F(WorldDrawTest, ASpriteDrawsAtItsWorldPoseUnderAScaledRotatedParent) {
    SceneObject* parent = CreateObject("Parent");
    parent->SetPosition({1, 2, 0});
    parent->SetEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 3, 1});
    SceneObject* child = CreateObject("Car", parent);
    // The parent's scale applies before its turn: (1, 0) becomes (2, 0), then (0, 2) after 90
    // degrees, and the parent's position makes it (1, 4).
    child->SetLocalPosition({1, 0, 0.5f});
    child->SetLocalScale({0.5f, 1, 1});
    auto* sprite = child->AddComponent<SpriteRenderer>();
    sprite->shape = "car";
    sprite->size = {2, 2};
    sprite->color = Color::Red();
    sprite->sortingOrder = 4;

    DrawList list = Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    EXPECT_EQ(c.kind, DrawKind::Shape);
    EXPECT_EQ(c.space, DrawSpace::World);
    EXPECT_EQ(c.shape, "car");
    EXPECT_NEAR(c.center.x, 1, 1e-4);  // (1, 2) + the parent's turn of (2 * 1, 0)
    EXPECT_NEAR(c.center.y, 4, 1e-4);
    // Size stays in the sprite's own axes, so the quarter turn does not swap width and height.
    EXPECT_NEAR(c.size.x, 2, 1e-4);  // 2 * 2 * 0.5
    EXPECT_NEAR(c.size.y, 6, 1e-4);  // 2 * 3 * 1
    EXPECT_NEAR(c.rotationDeg, 90, 1e-3);
    EXPECT_FLOAT_EQ(c.z, 0.5f);
    EXPECT_EQ(c.color, Color::Red());
    EXPECT_EQ(c.sortingOrder, 4);

    // The tint replaces the colour. Multiplying blue into red would give black.
    sprite->SetTintColor(Color::Blue());
    EXPECT_EQ(Draw().commands[0].color, Color::Blue());
    child->SetActive(false);
    EXPECT_TRUE(Draw().commands.empty());
}

// A trail on an object moving right at 6 units a second.
class TrailTest : public WorldDrawTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the ball is created in the engine it makes.
        WorldDrawTest::SetUp();
        obj = CreateObject("Ball");
        trail = obj->AddComponent<TrailRenderer>();
        trail->startColor = Color::Green();
        trail->endColor = Color::Clear();
    }
    // Moves 0.1 units before each frame, so the trail sees the new position in that frame. Adding
    // 0.5 rounds to the nearest frame count: 0.1 s gives 6 frames.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            obj->Translate({0.1f, 0, 0});
            Frame();
        }
    }
    // Points run from oldest to newest and the ball only moves right, so the x difference is the
    // whole length.
    float Length() const {
        auto p = trail->Points();
        return p.empty() ? 0 : p.back().x - p.front().x;
    }
    SceneObject* obj = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, TheTrailCoversTheLastTimeSecondsOfTravel) {
    Run(2);
    // The default time of 0.5 s gives 3 units, and the tolerance covers two and a half steps of
    // 0.1.
    EXPECT_NEAR(Length(), 6 * 0.5f, 0.25f);

    trail->time = 0.15f;  // a game shortens it at run time
    Run(0.1f);
    EXPECT_NEAR(Length(), 6 * 0.15f, 0.25f);

    trail->time = 1000;
    Run(2);
    // The 0.15 s left from before plus 2 s of new travel makes 2.15 s, or 12.9 units. Raising the
    // time does not bring dropped points back.
    EXPECT_NEAR(Length(), 6 * 2.15f, 0.35f) << "points recorded under the short time were dropped";

    DrawList list = Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    EXPECT_EQ(c.kind, DrawKind::Polyline);
    EXPECT_LT(c.points.front().x, c.points.back().x) << "oldest first";
    // The command's colours follow its points, oldest first, so they are the reverse of the
    // trail's start and end.
    EXPECT_EQ(c.color, Color::Clear()) << "the tail fades to endColor";
    EXPECT_EQ(c.endColor, Color::Green()) << "the head has startColor";
    EXPECT_FLOAT_EQ(c.width, trail->width);

    trail->Clear();
    EXPECT_TRUE(Draw().commands.empty());
}

TEST_F(TrailTest, AStillOrNonEmittingTrailAddsNoPointsAndExpires) {
    Run(1);
    size_t moving = trail->PointCount();
    // Calls Frame directly, so time passes while the ball stays where it is.
    Frame(10);
    EXPECT_LT(trail->PointCount(), moving) << "standing still adds nothing, old points expire";
    trail->emitting = false;
    // The ball moves again, but a full second outlasts the trail's 0.5 s, so every old point
    // expires and none replaces it.
    Run(1);
    EXPECT_EQ(trail->PointCount(), 0u);
    EXPECT_TRUE(Draw().commands.empty());
}

TEST_F(WorldDrawTest, ParticleBurstsAreDeterministicForASeedAndEndAfterTheirLifetime) {
    auto run = [&](uint32_t seed) {
        // The old engine goes first, since a plain assignment would build the new one while the
        // old one still lived. Seeding must precede the burst, which plays as soon as it is added.
        m_engine.reset();
        m_engine = std::make_unique<Engine>();
        Random::Seed(seed);
        SceneObject* obj = CreateObject("Blast");
        obj->SetPosition({3, -1, 0});
        auto* burst = obj->AddComponent<ParticleBurst>();  // plays on creation
        burst->startColor = Color::Yellow();               // set just after, as games do
        Frame(6);
        return Draw();
    };
    // The runs happen in this order, so m_engine is left holding the burst of seed 8, which the
    // later steps use.
    DrawList a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.commands.size(), 1u);
    const DrawCommand& points = a.commands[0];
    EXPECT_EQ(points.kind, DrawKind::Points);
    EXPECT_EQ(points.points.size(), 20u);
    EXPECT_EQ(points.points, b.commands.at(0).points);
    EXPECT_NE(points.points, c.commands.at(0).points);
    // All particles share one speed, so after 6 frames they form a ring of radius 0.3 around the
    // burst.
    for (Vec2 p : points.points)
        EXPECT_NEAR(Vec2::Distance(p, {3, -1}), 3 * 0.1f, 1e-3) << "speed 3 for 0.1 s";
    EXPECT_LT(points.color.a, 1) << "fading";
    EXPECT_EQ(points.color.WithAlpha(1), Color::Yellow());

    auto* burst = m_engine->FindOfType<ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    Frame(30);  // 0.6 s in all
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_TRUE(Draw().commands.empty());

    // Play starts a finished burst again, now with gravity.
    burst->gravity = 10;
    burst->Play();
    Frame(30);
    float meanY = 0;
    for (Vec2 p : burst->Positions()) meanY += p.y / static_cast<float>(burst->Positions().size());
    // Half a second of fall at 10 is 1.25 units. The limit asks for 1.0125, which leaves room for
    // the uneven spread of random directions. An empty burst would leave the mean at 0 and fail.
    EXPECT_LT(meanY, -1 - 0.5f * 10 * 0.45f * 0.45f) << "gravity pulls the burst down";
}

TEST_F(WorldDrawTest, ATemplatedBurstPlaysAtItsPlaceOrWaitsForPlay) {
    // The fields are set after AddComponent, yet must hold when the burst plays: the count of 5
    // and the withheld start both depend on it.
    auto effect = [](bool awake) {
        return ObjectTemplate("BallBlastEffact", [awake](SceneObject& root) {
            auto* burst = root.AddComponent<ParticleBurst>();
            burst->count = 5;
            burst->playOnAwake = awake;
        });
    };
    SceneObject* shown = Instantiate(effect(true), {2, 5, 0});
    auto positions = shown->GetComponent<ParticleBurst>()->Positions();
    ASSERT_EQ(positions.size(), 5u);
    // No frame has run, so the particles have not yet left the spawn point.
    EXPECT_EQ(positions[0], (Vec2{2, 5})) << "spawned where the template was placed";

    auto* waiting = Instantiate(effect(false), {0, 0, 0})->GetComponent<ParticleBurst>();
    EXPECT_FALSE(waiting->IsPlaying());
    waiting->count = 0;
    waiting->Play();
    EXPECT_FALSE(waiting->IsPlaying()) << "an empty burst has nothing to play";
    waiting->count = 5;
    waiting->Play();
    EXPECT_TRUE(waiting->IsPlaying());
}

}  // namespace
}  // namespace ah::test
