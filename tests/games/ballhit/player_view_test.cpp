// Ball Hit as a player meets it: the camera that follows, bullets that live one second, a death
// during the boost's slow motion, the gauge that fills only in play, and play after a revive.
#include "games/ballhit/CamaraController.h"
#include "platform/engine/camera.h"
#include "platform/ui/slider.h"
#include "tests/games/ballhit/ballhit_fixture.h"

namespace ah::test {
namespace {

TEST_F(BallHitTest, TheCameraFollowsThePlayerAtItsOffsetAndClimbsWithIt) {
    StartRun();
    WaitForCountUp();
    h.RunFor(2);
    const Vec3 player = h.Object("Player")->Position();
    const Vec3 camera = Camera::Main()->Object().Position();
    EXPECT_NEAR(camera.x, player.x, 0.05f);
    EXPECT_NEAR(camera.y, player.y + 2.5f, 0.05f);
    EXPECT_NEAR(camera.z, -10, 1e-3f);

    // The player climbs to a new point 9 units up: the camera goes along, eased.
    Vec3 to = player + Vec3(0, 9, 0);
    Platform()->PlayerPosList[0]->SetPosition(to);
    h.RunFor(0.3);
    const float midway = Camera::Main()->Object().Position().y;
    EXPECT_GT(midway, camera.y + 0.5f);
    EXPECT_LT(midway, to.y + 2.5f - 0.5f);
    h.RunFor(4);
    EXPECT_NEAR(Camera::Main()->Object().Position().y, to.y + 2.5f, 0.05f);
}

TEST_F(BallHitTest, ABulletThatHitsNothingIsGoneAfterOneSecond) {
    StartRun();
    WaitForCountUp();
    Hold();
    ASSERT_TRUE(h.RunUntil([&] { return !h.engine().FindAllWithTag("Bullet").empty(); }, 2));
    h.Release();
    Ref<SceneObject> bullet = h.engine().FindAllWithTag("Bullet").front();
    bullet->SetPosition({50, bullet->Position().y, 0});  // far from every wall and interception
    h.RunFor(0.9);
    EXPECT_TRUE(bullet && !bullet->IsRemovalPending());
    h.RunFor(0.15);
    EXPECT_FALSE(bullet) << "a bullet lives one second";
}

TEST_F(BallHitTest, AWallDeathInTheBoostsSlowMotionCancelsTheBoostAndEndsTheSlowMotion) {
    StartBoostSlowMotion();
    if (HasFatalFailure()) return;
    h.RunFor(0.5);  // a quarter of a second of game time: the boost is still pending

    std::vector<SceneObject*> walls = ActiveWalls(*Interception());
    ASSERT_FALSE(walls.empty());
    Instantiate(Player()->Bullet_prefab, walls[0]->Child(0)->Position());
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 0.2));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.0167f);
    h.RunFor(3);
    EXPECT_FALSE(manager->BoostPower) << "the pending boost never starts";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(BallHitTest, TheGaugeFillsOnlyInPlay) {
    Slider* gauge = Interception()->slider.Get();
    StartRun();
    ClearWalls();
    for (GameMode mode : {GameMode::Pause, GameMode::Over}) {
        MainGameManager::gameMode = mode;
        const float before = gauge->Value();
        Hold();
        h.RunFor(1);
        h.Release();
        h.RunFor(0.5);
        EXPECT_EQ(gauge->Value(), before) << "mode " << static_cast<int>(mode);
    }
}

TEST_F(BallHitTest, AfterARevivingTheNextTapPlaysAgain) {
    StartRun();
    WaitForCountUp();
    h.Object("Player")->SetPosition(ActiveWalls(*Interception())[0]->Child(0)->Position());
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 0.2));
    h.RunFor(1.1);
    manager->ReviveGame();
    h.RunFor(0.5);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    h.Tap(100, 1500);  // away from the run-over panel's buttons
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_TRUE(manager) << "the same scene plays on";
}

}  // namespace
}  // namespace ah::test
