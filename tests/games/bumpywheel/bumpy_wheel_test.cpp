// Bumpy Wheel played headless through the whole application: the wheel and the ball at the
// start, turning, bounces that recolour, stars, the end of a run, pauses and replays.
#include <gtest/gtest.h>

#include "core/Actionmanagment.h"
#include "core/ColorMatch.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/bumpywheel/BumpyWheel_BlockManagment.h"
#include "games/bumpywheel/BumpyWheel_GameManager.h"
#include "games/bumpywheel/WheelManagment.h"
#include "platform/device/vibrator.h"
#include "platform/engine/camera.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "tests/support/course_pilots.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// The result lies in (-180, 180]: 350 becomes -10, and -180 becomes 180.
float Wrap(float deg) {
    while (deg > 180) deg -= 360;
    while (deg <= -180) deg += 360;
    return deg;
}

// Each test gets its own application on the BumpyWheel scene with a fixed seed, so the start is
// the same every time. The helpers look objects up on each call instead of keeping pointers.
class BumpyWheelPlay : public ::testing::Test {
protected:
    // The height is a parameter because the harness is built with it; a subclass passes another
    // one to start on a different screen.
    explicit BumpyWheelPlay(int height = 1920)
        : h(Harness::Options{.scene = "BumpyWheel", .seed = 5, .height = height}) {
        // 320 is the balance the server answers with, which the run-over test expects on the
        // panel.
        AcceptUploads(h, 320);
        // The recorded vibrations are static and outlive a test, so they are cleared for the later
        // count to hold this test's own only.
        Vibrator::Clear();
    }

    BumpyWheel_GameManager* Manager() { return BumpyWheel_GameManager::inst.Get(); }
    WheelManagment* Wheel() { return h.engine().FindOfType<WheelManagment>(); }
    SceneObject* Ball() { return h.Object("Ball"); }
    Body2D* BallBody() { return Ball()->GetComponent<Body2D>(); }
    Color BallColour() { return Ball()->GetComponent<SpriteRenderer>()->color; }
    float WheelAngle() { return h.Object("Wheel")->EulerAngles().z; }
    /// The first block, counting from 1, whose colour is (or is not) the ball's.
    SceneObject* BlockOfColour(bool same) {
        auto& blocks = Wheel()->blocks;
        // Index 0 is the wheel's face, which is no block to aim at.
        for (size_t i = 1; i < blocks.size(); ++i)
            if (ColorMatch::Same(blocks[i]->color, BallColour()) == same)
                return &blocks[i]->Object();
        return nullptr;
    }
    void Start() {
        h.Tap(540, 1400);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    }
    /// Puts the ball, moving outwards, just inside `block` at rest on the ring.
    void AimAt(SceneObject* block) {
        const Vec3 up = block->Up();
        // A block rests at the origin and its Up points outwards, so this undoes a bump. For a
        // block whose Up is (0, 1) the ball then starts at (0, 1.7) with velocity (0, 4) and runs
        // straight into it.
        block->SetPosition({0, 0, 0});
        Ball()->SetPosition(up * 1.7f);
        BallBody()->SetVelocity(Vec2{up.x, up.y} * 4);
    }

    // The harness must stay declared before the pilot, which is initialised from it.
    Harness h;
    BumpyWheelPilot pilot{h};
};

TEST_F(BumpyWheelPlay, StartsWithTheBallInTheSixthPicturesColourAndAStarWaitingForATap) {
    ASSERT_EQ(h.engine().ActiveSceneName(), "BumpyWheel");
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    ASSERT_EQ(Wheel()->blocks.size(), 13u) << "the wheel's face and twelve blocks";
    EXPECT_EQ(BallColour(), Wheel()->blocks[5]->color);
    EXPECT_EQ(h.engine().FindAllWithTag("Junk").size(), 1u);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, 1);
    EXPECT_FLOAT_EQ(Camera::Main()->orthographicSize, 5) << "a 1920-pixel screen keeps the size";
    const Vec3 at = Ball()->Position();
    h.RunFor(1);
    EXPECT_EQ(Ball()->Position(), at) << "the ball waits for the tap";
    // The bumped blocks have eased back onto the ring.
    for (size_t i = 1; i < Wheel()->blocks.size(); ++i)
        EXPECT_LT(Wheel()->blocks[i]->Object().Position().Length(), 0.01f);
}

class BumpyWheelTall : public BumpyWheelPlay {
protected:
    BumpyWheelTall() : BumpyWheelPlay(2400) {}
};

TEST_F(BumpyWheelTall, ATallerScreenShowsMoreOfTheScene) {
    // The size doesn't grow in proportion to the height: 5 * 2400 / 1920 would be 6.25.
    EXPECT_FLOAT_EQ(Camera::Main()->orthographicSize, 6.5f);
}

TEST_F(BumpyWheelPlay, TheStartTapLaunchesTheBallWithoutTurningTheWheel) {
    const float angle = WheelAngle();
    // The point is chosen because a hold there turns the wheel during play, so an unchanged angle
    // shows that the starting tap is not also taken as a turn.
    h.Tap(200, 300);  // lower left: a turn, once the run is on
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_FALSE(h.Object("TapToStart")->ActiveSelf());
    EXPECT_FLOAT_EQ(WheelAngle(), angle);
    EXPECT_EQ(BallBody()->Type(), BodyType::Dynamic);
    EXPECT_NEAR(BallBody()->Velocity().x, 3, 0.05f) << "the launch pushes the ball to the right";
}

TEST_F(BumpyWheelPlay, HoldsTurnTheWheelByQuarterAndHalf) {
    Start();
    const float speed = Wheel()->WhellRotationSpeed;
    struct Case {
        Vec2 at;
        // Degrees per frame, positive for a growing z angle. The left half turns the wheel only
        // from its lower quarter, while the right half does so over its full height.
        float perFrame;
    } cases[] = {
        {{200, 300}, speed},     // lower left quarter
        {{200, 1500}, 0},        // upper left quarter: nothing
        {{900, 300}, -speed},    // right half, low
        {{900, 1700}, -speed},   // right half, high
    };
    for (const Case& c : cases) {
        h.Hold(c.at.x, c.at.y);
        const float before = WheelAngle();
        for (int i = 0; i < 5; ++i) h.Frame();
        // Wrap is needed when the angle passes zero: from 358 to 3 the plain difference is -355,
        // which wraps to 5.
        EXPECT_NEAR(Wrap(WheelAngle() - before), 5 * c.perFrame, 1e-2) << c.at.x << "," << c.at.y;
        h.Release();
    }
}

TEST_F(BumpyWheelPlay, ASameColourBounceCountsOnceAndRecoloursTheBallAndTheOtherBlocks) {
    Start();
    int ballColourShare = 0, others = 0;
    for (int bounce = 1; bounce <= 12; ++bounce) {
        // The block is looked up anew for each bounce, because the last one recoloured both the
        // ball and the other blocks.
        SceneObject* block = BlockOfColour(true);
        ASSERT_TRUE(block) << "a block of the ball's colour is always there";
        const Color kept = block->GetComponent<SpriteRenderer>()->color;
        AimAt(block);
        // The wait is for the exact count, and the counter is checked again after the rebound, so
        // a contact that counted twice would fail.
        ASSERT_TRUE(h.RunUntil([&] { return Manager()->MovesCounter == bounce; }, 1)) << bounce;
        EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
        EXPECT_EQ(block->GetComponent<SpriteRenderer>()->color, kept) << "the hit block keeps it";
        for (size_t i = 1; i < Wheel()->blocks.size(); ++i) {
            SpriteRenderer* s = Wheel()->blocks[i].Get();
            if (&s->Object() == block) continue;
            ++others;
            if (ColorMatch::Same(s->color, BallColour())) ++ballColourShare;
            // Resting blocks sit at the origin, so the length of the position is how far a block
            // has been pushed out.
            EXPECT_GT(s->Object().Position().Length(), 0.8f) << "the others are bumped out";
        }
        h.RunFor(0.04);  // the push towards the centre acts at the next step
        const Vec3 up = block->Up();
        // This is the dot product of the velocity with the block's outward direction; a negative
        // value means the ball is flying back inwards.
        EXPECT_LT(BallBody()->Velocity().x * up.x + BallBody()->Velocity().y * up.y, 0);
        h.RunFor(0.02);
        EXPECT_EQ(Manager()->MovesCounter, bounce) << "one bounce, one count";
    }
    // Each other block takes the ball's colour with a chance of at least one half.
    EXPECT_GT(ballColourShare, others * 2 / 5);
}

TEST_F(BumpyWheelPlay, AStarPaysOnceAndANewOneAppearsAtOnce) {
    Start();
    SceneObject* star = h.engine().FindWithTag("Junk");
    ASSERT_TRUE(star);
    Ref<SceneObject> first = star;
    // Without gravity and speed the ball stays on the star, so the pick-up doesn't depend on its
    // flight.
    BallBody()->SetGravityScale(0);
    BallBody()->SetVelocity({0, 0});
    Ball()->SetPosition(star->Position());
    // Any new star is moved off the ball's way as soon as it appears.
    const Vec3 aside = star->Position() + Vec3{star->Position().x < 0 ? 2.f : -2.f, 0, 0};
    // This runs after every frame, because a new star lying under the ball would be picked up as
    // well and spoil the count of one.
    auto newStarsAside = [&] {
        for (SceneObject* s : h.engine().FindAllWithTag("Junk"))
            if (s != first.Get()) s->SetPosition(aside);
    };
    for (int i = 0; i < 4; ++i) {
        h.Frame();
        newStarsAside();
    }
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, 2);
    EXPECT_EQ(h.engine().FindAllWithTag("Junk").size(), 2u) << "the new star is there at once";
    // Out and back in while the old one plays its pick-up.
    for (float dy : {1.f, 0.f, 1.f, 0.f}) {
        Ball()->SetPosition(first->Position() + Vec3{0, dy, 0});
        h.Frame();
    }
    EXPECT_EQ(Actionmanagment::gm_c, 1) << "the old star pays no more";
    h.RunFor(1.1);
    EXPECT_FALSE(first) << "the old star goes a second later";
}

TEST_F(BumpyWheelPlay, AnotherColourEndsTheRunOnceAndUploadsTheCoinsAsDD_BumpyWheel) {
    Start();
    // Raising the event directly gives the run a coin without steering the ball to a star.
    Actionmanagment::Gm.Raise();  // one star picked up on the way
    ASSERT_EQ(Actionmanagment::gm_c, 1);
    SceneObject* block = BlockOfColour(false);
    ASSERT_TRUE(block);
    AimAt(block);
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 1));
    EXPECT_FALSE(Ball()->ActiveSelf());
    EXPECT_TRUE(h.engine().Find("BallBlast"));
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveInHierarchy(); }, 5));
    // The extra time lets a second upload or vibration show up before the counts of one are
    // checked.
    h.RunFor(2);
    EXPECT_EQ(UploadedGames(h), std::vector<std::string>{"DD_BumpyWheel"});
    EXPECT_EQ(Vibrator::Requests().size(), 1u);
    // The run earned one coin, so 320 can only be the server's balance.
    EXPECT_EQ(MainGameManager::Coins_Counter(), 320);
    EXPECT_EQ(h.Object("TotalCoinsText")->GetComponent<Text>()->text, "320")
        << "the balance reaches the run-over panel";
}

TEST_F(BumpyWheelPlay, AfterAPauseTheBallFliesOnWithTheVelocityItHad) {
    Start();
    h.RunFor(0.2);
    const Vec2 v = BallBody()->Velocity();
    ASSERT_TRUE(h.TapUi("PauseButton"));
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
    const Vec3 frozen = Ball()->Position();
    h.RunFor(2);
    EXPECT_EQ(Ball()->Position(), frozen);
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    h.Frame();
    EXPECT_EQ(BallBody()->Type(), BodyType::Dynamic);
    // Only x is compared, since gravity keeps changing y.
    EXPECT_NEAR(BallBody()->Velocity().x, v.x, 0.3f);
    h.RunFor(0.2);
    EXPECT_GT((Ball()->Position() - frozen).Length(), 0.2f) << "the ball moves again";
}

TEST_F(BumpyWheelPlay, APilotKeepsBouncingWithOneStarAtATime) {
    Start();
    double played = 0;
    // Play is asked for five seconds at a time so that the star and block counts are checked
    // during the run and not just at its end.
    while (played < 90 && MainGameManager::gameMode == GameMode::Play) {
        played += pilot.Play(5);
        // Besides, at most one picked-up star plays its last second.
        size_t open = 0;
        // A picked-up star keeps its tag while it plays out, but its collider is off, so the
        // collider tells the waiting star from the old one.
        for (SceneObject* s : h.engine().FindAllWithTag("Junk"))
            if (s->GetComponent<Collider2D>()->Enabled()) ++open;
        EXPECT_EQ(open, 1u);
        EXPECT_EQ(Wheel()->blocks.size(), 13u);
    }
    EXPECT_GT(played, 30) << "the pilot survives a while";
    EXPECT_GT(Manager()->MovesCounter, 20);
}

// The harness is local, so each call builds the application anew and tears it down on return. The
// moves and coins are added to the scene dump because they are counters held outside the scene's
// objects.
std::string SeededRun() {
    Harness h(Harness::Options{.scene = "BumpyWheel", .seed = 9});
    AcceptUploads(h, 50);
    h.Tap(540, 1400);
    BumpyWheelPilot(h).Play(10);
    h.RunFor(1);
    return h.engine().DumpScene() + " moves " +
           std::to_string(BumpyWheel_GameManager::inst->MovesCounter) + " coins " +
           std::to_string(Actionmanagment::gm_c);
}

TEST(BumpyWheelReplay, TheSameSeedAndInputGiveTheSameEndState) {
    const std::string first = SeededRun();
    // The size check keeps two empty or nearly empty dumps from passing as equal.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, SeededRun());
}

}  // namespace
}  // namespace ah::test
