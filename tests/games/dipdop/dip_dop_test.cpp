// Dip Dop played headless through the whole application: the row, the first tap, dips and
// bounces, stars, the end of a run, pauses, the row's length over minutes and replays.
#include <gtest/gtest.h>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/dipdop/BlockController.h"
#include "games/dipdop/DipDop_GameManager.h"
#include "platform/device/vibrator.h"
#include "platform/engine/log.h"
#include "platform/physics/body2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "tests/support/course_pilots.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Runs the Dip Dop scene in a seeded harness and judges it by the manager's fields, the ball's
// body and the blocks found in the scene. A fixture test finds the scene waiting, starts it with a
// lower-half tap, then steps time itself or lets the pilot steer the ball onto safe blocks. Upload
// answers are prepared and the vibration record emptied before the body runs, so counts read at
// the end belong to that test. The replay test skips the fixture and compares the final state of
// two harnesses, built one after the other, as text.
class DipDopPlay : public ::testing::Test {
protected:
    DipDopPlay() : h(Harness::Options{.scene = "DipDop", .seed = 3}) {
        AcceptUploads(h, 240);
        Vibrator::Clear();
    }

    DipDop_GameManager* Manager() { return DipDop_GameManager::inst.Get(); }
    SceneObject* Ball() { return h.Object("Ball"); }
    Body2D* BallBody() { return Ball()->GetComponent<Body2D>(); }
    std::vector<BlockController*> Blocks() {
        return h.engine().FindAllOfType<BlockController>();
    }
    // Screen y grows upwards, so 300 is in the lower half and 1400 in the upper. A failed
    // assertion here returns from this helper alone; the calling test carries on.
    void Start() {
        h.Tap(540, 300);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    }
    /// Plays until the ball rests on its first block after a bounce there.
    void WaitForLanding() {
        ASSERT_TRUE(h.RunUntil([&] { return Manager()->ScoreCounter >= 1; }, 3));
    }

    Harness h;
    // The pilot is built from the harness, and members are initialised in declaration order, so
    // `h` has to stay declared above it.
    DipDopPilot pilot{h};
};

TEST_F(DipDopPlay, StartsWithTwentyBlocksEdgeToEdgeAndWaitsForALowerHalfTap) {
    ASSERT_EQ(h.engine().ActiveSceneName(), "DipDop");
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 20u);
    // The first is safe, MaxBlockSize wide in size units, at x 0; then they alternate.
    SceneObject* first = blocks[0]->Object().Child(0);
    EXPECT_TRUE(first->CompareTag("SafeBlock"));
    EXPECT_FLOAT_EQ(blocks[0]->Object().Position().x, 0);
    EXPECT_FLOAT_EQ(first->GetComponent<SpriteRenderer>()->size.x, Manager()->MaxBlockSize);
    float rightEdge = 0;
    // The scan relies on the blocks being found from left to right. Even indexes must be safe and
    // odd ones unsafe, and each left edge must meet the right edge remembered from the block
    // before.
    for (size_t i = 0; i < blocks.size(); ++i) {
        SceneObject* picture = blocks[i]->Object().Child(0);
        EXPECT_EQ(picture->CompareTag("SafeBlock"), i % 2 == 0) << i;
        EXPECT_FLOAT_EQ(blocks[i]->Object().Position().y, -1.5f);
        // The sprite's size is in its own units, so it is multiplied by the world scale before
        // halving: a size of 4 at scale 0.5 reaches 1 to either side.
        const float half =
            picture->GetComponent<SpriteRenderer>()->size.x * picture->LossyScale().x / 2;
        if (i > 0) {
            EXPECT_NEAR(blocks[i]->Object().Position().x - half, rightEdge, 1e-4) << i;
        }
        rightEdge = blocks[i]->Object().Position().x + half;
    }

    const Vec3 ball = Ball()->Position();
    h.RunFor(1);
    EXPECT_EQ(Ball()->Position(), ball) << "the ball hangs frozen until the run starts";
    h.Tap(540, 1400);
    h.RunFor(0.5);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start) << "an upper-half tap starts nothing";
    EXPECT_TRUE(h.Object("TapToStart")->ActiveSelf());
}

TEST_F(DipDopPlay, TheFirstTapStartsTheRunWithoutPushingTheBall) {
    Start();
    EXPECT_FALSE(h.Object("TapToStart")->ActiveSelf());
    EXPECT_EQ(BallBody()->Type(), BodyType::Dynamic);
    // A dip drives the ball below -15, as the dip test shows, so a speed still above -1 leaves
    // room for a little gravity but not for a dip.
    EXPECT_GT(BallBody()->Velocity().y, -1) << "the starting tap is not a dip";
}

TEST_F(DipDopPlay, ASafeLandingScoresOnceAndBouncesTheBallUp) {
    Start();
    WaitForLanding();
    EXPECT_EQ(Manager()->ScoreCounter, 1);
    EXPECT_EQ(h.Object("Score_txt")->GetComponent<Text>()->text, "Score = 1");
    h.Frame();  // the bounce acts through the next step
    EXPECT_GT(BallBody()->Velocity().y, 2.5f) << "the landing bounces the ball";
    EXPECT_TRUE(Blocks()[0]->BlockUsed);
    h.RunFor(0.2);
    EXPECT_EQ(Manager()->ScoreCounter, 1) << "one landing, one point";
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(DipDopPlay, ALowerHalfTapDipsTheBallAndSkipsItsStepForward) {
    Start();
    WaitForLanding();
    // The wait puts the ball in its climb after the bounce, so its upward speed can show that the
    // upper-half tap left it alone.
    h.RunFor(0.15);  // on the way up
    h.Hold(540, 1400);
    h.Release();
    h.Frame();
    EXPECT_GT(BallBody()->Velocity().y, 0) << "an upper-half tap does not dip";
    // Taken just before the press, because the press itself runs the frame in which the forward
    // step is skipped; the downward speed is read one frame later.
    const float x = Ball()->Position().x;
    h.Hold(540, 300);
    EXPECT_FLOAT_EQ(Ball()->Position().x, x) << "the dipping frame does not move the ball on";
    h.Frame();
    EXPECT_LT(BallBody()->Velocity().y, -15);
    h.Release();
}

TEST_F(DipDopPlay, TheBallSpeedsUpAndBlocksShrinkUntilTheSmallestSize) {
    const float speed = Manager()->BallSpeed;
    const float min = Manager()->MinBlockSize, max = Manager()->MaxBlockSize;
    Start();
    // The extra tenth of a second carries play just past the first speed-up, so exactly one change
    // of 0.2 in speed and 0.3 in size is expected.
    pilot.Play(Manager()->SpeedUpTime + 0.1);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_NEAR(Manager()->BallSpeed, speed + 0.2f, 1e-4);
    EXPECT_NEAR(Manager()->MaxBlockSize, max - 0.3f, 1e-4);
    // Shrinking stops once the largest size is no longer above the smallest.
    Manager()->MaxBlockSize = min + 0.1f;
    // Two more speed-ups pass here. The first takes the size from min + 0.1 to min - 0.2; the
    // second finds it no longer above the minimum and leaves it. A further cut would have given
    // min - 0.5.
    pilot.Play(2 * Manager()->SpeedUpTime + 0.2);
    EXPECT_NEAR(Manager()->MaxBlockSize, min - 0.2f, 1e-4);
}

TEST_F(DipDopPlay, AStarPaysOnceEvenWhenTheBallComesBackThroughIt) {
    Start();
    WaitForLanding();
    const Vec3 at = Ball()->Position();
    // The star is put right on the ball, so the touch comes without waiting for one to appear in
    // the row.
    Manager()->StarGanarator(at);
    h.Frame();
    h.Frame();
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    // Out of the star and back in before it is gone.
    for (float dx : {1.0f, 0.0f, 1.0f, 0.0f}) {
        // Moving the ball by one unit breaks the contact and moving it back makes a new one, so
        // the loop offers the same star two more chances to pay.
        Ball()->SetPosition({at.x + dx, at.y, 0});
        h.Frame();
    }
    EXPECT_EQ(Actionmanagment::gm_c, 1);
}

TEST_F(DipDopPlay, AnUnsafeTouchEndsTheRunOnceAndUploadsTheCoinsAsDD_DipDop) {
    Start();
    // `Play` returns the seconds it managed, which fall short when the run ends early, so this
    // also proves the run is still going.
    ASSERT_GT(pilot.Play(20), 19) << "the pilot keeps the ball on safe blocks";
    ASSERT_GT(Actionmanagment::gm_c, 0) << "stars were picked up on the way";
    // Now nothing dips: the next unsafe block ends the run.
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 30));
    const int coins = Actionmanagment::gm_c;
    EXPECT_LE(coins, TempData::HowMuchCreated_Data_c);
    EXPECT_FALSE(Ball()->GetComponent<SpriteRenderer>()->Enabled());
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveInHierarchy(); }, 5));
    // Two more seconds leave time for a second upload or vibration to show up before they are
    // counted.
    h.RunFor(2);
    EXPECT_EQ(UploadedGames(h), std::vector<std::string>{"DD_DipDop"});
    EXPECT_EQ(Vibrator::Requests().size(), 1u);
    EXPECT_EQ(MainGameManager::Coins_Counter(), 240);
    EXPECT_EQ(Actionmanagment::gm_c, coins);
}

TEST_F(DipDopPlay, APauseFreezesTheBallAndResumeGoesOn) {
    Start();
    WaitForLanding();
    h.RunFor(0.1);
    ASSERT_TRUE(h.TapUi("PauseButton"));
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
    const Vec3 frozen = Ball()->Position();
    h.RunFor(2);
    EXPECT_EQ(Ball()->Position(), frozen);
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    const int score = Manager()->ScoreCounter;
    pilot.Play(5);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_GT(Ball()->Position().x, frozen.x + 5);
    EXPECT_GT(Manager()->ScoreCounter, score);
}

TEST_F(DipDopPlay, TheRowKeepsTwentyBlocksOverMinutesOfPlay) {
    Start();
    size_t most = 0;
    double played = 0;
    // Play goes in slices of five seconds so that the block count is checked throughout the run
    // and not just at its end. The loop also stops when the run is lost, leaving the time reached
    // in `played`.
    while (played < 150 && MainGameManager::gameMode == GameMode::Play) {
        played += pilot.Play(5);
        ASSERT_EQ(Blocks().size(), 20u) << "after " << played << " s";
        // Keeps the peak over all slices, since a count taken at the end could miss a pile-up that
        // was cleared in between.
        most = std::max(most, h.engine().ObjectCount());
    }
    // The pilot misjudges a landing now and then: over a dozen seeds it lasts two to two and a
    // half minutes, so two minutes is the bar.
    EXPECT_GT(played, 120) << "the pilot survives minutes";
    EXPECT_GT(Manager()->ScoreCounter, 60);
    // Everything left behind goes: what lives stays bounded.
    EXPECT_LT(most, 400u);
    const float x = Ball()->Position().x;
    for (BlockController* b : Blocks()) EXPECT_GT(b->Object().Position().x, x - 6);
}

// Plays one whole run and returns its end state as text. The harness is local, so it is gone
// before the next call builds another.
std::string SeededRun() {
    Harness h(Harness::Options{.scene = "DipDop", .seed = 11});
    AcceptUploads(h, 50);
    h.Tap(540, 300);
    DipDopPilot(h).Play(12);
    // The result is ignored on purpose: whether or not the run has ended by then, both replays
    // must be in the same state.
    h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 20);
    h.RunFor(1);
    return h.engine().DumpScene() + " score " +
           std::to_string(DipDop_GameManager::inst->ScoreCounter) + " coins " +
           std::to_string(Actionmanagment::gm_c);
}

TEST(DipDopReplay, TheSameSeedAndInputGiveTheSameEndState) {
    const std::string first = SeededRun();
    // Guards the comparison below, which two empty or nearly empty dumps would also pass.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, SeededRun());
}

}  // namespace
}  // namespace ah::test
