// Looper played headless through the whole application: the course and its patterns, the
// difficulty steps, steering by hold and release, the fatal touches, and a long run that stays
// the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "games/looper/CamaraMoveing.h"
#include "games/looper/EnamyManagment.h"
#include "games/looper/GameManager_Looper.h"
#include "games/looper/PlayerController.h"
#include "platform/device/vibrator.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/physics/collider2d.h"
#include "platform/render/trail_renderer.h"
#include "tests/support/course_pilots.h"
#include "tests/support/harness.h"
#include "tests/support/looper_pilot.h"
#include "tests/support/show_counter.h"

namespace ah::test {
namespace {

// Plays the Looper scene in a seeded harness and checks both the course that is built and the line
// that is steered through it. Some tests call the course's own placing methods and look the
// results up by tag and height; others press, hold and release, then read the steering goal,
// positions and game mode. Tests that must outlast walls and enemies switch the player's collider
// off first. A subclass repeats the set-up on a taller screen, and the last two tests build their
// own harness, one to enter from the hub and one to compare two equal runs.
class Looper : public ::testing::Test {
protected:
    // The default height lets the test framework build the fixture without arguments, while a
    // subclass can pass another screen. The short run at the end lets the scene get going before a
    // test body looks at it.
    explicit Looper(int height = 1920)
        : h(Harness::Options{.scene = "Looper", .seed = 1, .height = height}) {
        AcceptUploads(h, 90);
        Vibrator::Clear();
        h.RunFor(0.1);
    }
    GameManager_Looper& course() { return *GameManager_Looper::inst; }
    SceneObject& player() { return *h.engine().FindWithTag("Player"); }
    PlayerController& pc() { return *player().GetComponent<PlayerController>(); }
    // Finds objects by tag within a band of heights, both ends included. Objects already marked
    // for removal are left out, because they can still be found until the engine takes them away.
    std::vector<SceneObject*> Tagged(const char* tag, float fromY, float toY) {
        std::vector<SceneObject*> out;
        for (SceneObject* o : h.engine().FindAllWithTag(tag))
            if (o->Position().y >= fromY && o->Position().y <= toY && !o->IsRemovalPending())
                out.push_back(o);
        return out;
    }
    // With the collider off the line meets neither walls nor enemies, so a test can run for as
    // long as it likes. It meets no coins either, so such tests don't look at the coin count.
    void Invulnerable() { player().GetComponent<Collider2D>()->SetEnabled(false); }

    Harness h;
};

TEST_F(Looper, TheCourseStartsWithFiveWallPairsCoinsInEachAndEnemiesInTheLastThree) {
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_TRUE(h.Object("TapToStart")->ActiveSelf());
    // Neighbouring pairs are 19.2 apart: -8 + 19.2 = 11.2, and so on up to 68.8. The same step
    // once more gives the 88 expected for the next pair.
    const float pairs[] = {-8, 11.2f, 30.4f, 49.6f, 68.8f};
    for (float y : pairs) {
        auto walls = Tagged("Wall", y - 0.01f, y + 0.01f);
        ASSERT_EQ(walls.size(), 2u) << "a pair at " << y;
        EXPECT_FLOAT_EQ(std::fabs(walls[0]->Position().x), 7.5f);
        EXPECT_FLOAT_EQ(walls[0]->Position().x, -walls[1]->Position().x);
    }
    EXPECT_NEAR(course().NextWallPosition().y, 88, 1e-3);
    for (SceneObject* coin : h.engine().FindAllWithTag("Junk")) {
        EXPECT_EQ(coin->Position().x, 0);
        // Some segment's column, from 6 below its walls to 5 above.
        bool inColumn = false;
        for (float y : pairs) {
            float d = coin->Position().y - y;
            // A coin must sit a whole number of units from its pair: one at 12.2 is 1 above the
            // pair at 11.2 and counts. The columns are 11 tall and 19.2 apart, so they can't
            // overlap and a coin fits one pair at most.
            inColumn |= d >= -6.001f && d <= 5.001f && std::fabs(d - std::round(d)) < 1e-3;
        }
        EXPECT_TRUE(inColumn) << coin->Position().y;
    }
    // The bound is the height of the third pair itself, because selector 8 starts its enemy 9.6
    // below the figure's centre, which is level with the walls.
    for (SceneObject* e : h.engine().FindAllWithTag("Enamy"))
        EXPECT_GE(e->Position().y, 30.4f - 1e-3) << "no enemy in the first two segments";
    EXPECT_EQ(course().EnemySegmentsCounted(), 3);
    // Before the first tap nothing moves and the trails stay long.
    const Vec3 at = player().Position();
    h.RunFor(1);
    EXPECT_EQ(player().Position(), at);
    EXPECT_FLOAT_EQ(player().GetComponent<TrailRenderer>()->time, 100);
    h.Tap(540, 700);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_FALSE(h.Object("TapToStart")->ActiveSelf());
    h.Tap(540, 700);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play) << "a second tap changes nothing";
}

TEST_F(Looper, EachSelectorPlacesItsFigureWithItsSizesFlagsAndLook) {
    struct Enemy {
        float x, y, size;
    };
    using Flag = bool EnamyManagment::*;
    // One expected figure: its selector, its enemies as offsets from the centre with their sizes,
    // and the one behaviour flag they all carry, held as a pointer to member.
    struct Row {
        int s;
        std::vector<Enemy> figure;
        Flag flag;
    };
    // The enemies of a row are listed in the order they are found after placing, since the check
    // below pairs them by index. Selector 2 places nothing, so its null flag is never used.
    const std::vector<Row> table = {
        {0, {{0, 0, 0.8f}}, &EnamyManagment::FillAnim},
        {1, {{-1.2f, 0, 0.4f}, {1.2f, 0, 0.4f}}, &EnamyManagment::FillAnim},
        {2, {}, nullptr},
        {3, {{0, 2, 0.4f}, {0, 0, 0.8f}, {0, -2, 0.4f}}, &EnamyManagment::FillAnim},
        {4, {{2, 0, 0.3f}, {0, 0, 0.8f}, {-2, 0, 0.3f}}, &EnamyManagment::FillAnim},
        {5,
         {{0, 2, 0.4f}, {2, 0, 0.3f}, {0, 0, 0.8f}, {0, -2, 0.4f}, {-2, 0, 0.3f}},
         &EnamyManagment::FillAnim},
        {6, {{-1.2f, 0, 0.4f}, {1.2f, 0, 0.4f}}, &EnamyManagment::TwoToOne},
        {7,
         {{0, 2, 0.2f}, {2, 0, 0.15f}, {0, 0, 0.4f}, {0, -2, 0.2f}, {-2, 0, 0.15f}},
         &EnamyManagment::SmallToBig},
        {8, {{0, -9.6f, 0.8f}}, &EnamyManagment::Moveble},
        {9,
         {{0, 2, 0.4f},
          {2, 0, 0.4f},
          {2, 3, 0.6f},
          {0, 0, 0.8f},
          {0, -2, 0.4f},
          {-2, 0, 0.4f},
          {-2, 3, 0.6f}},
         &EnamyManagment::FillAnim},
    };
    // Far above the starting course, which ends below 88, so a search around this height finds
    // just the figure placed by the test.
    const float wallY = 1000, centre = wallY + 9.6f;
    for (const Row& row : table) {
        // Each selector is placed four times, so the rule of one look per figure is tried on more
        // than one placement.
        for (int draw = 0; draw < 4; ++draw) {
            course().PlacePattern(row.s, wallY);
            // The band from 999 to 1014 holds the lowest enemy of the table, at 1000 for selector
            // 8, and the highest, at 1012.6 for selector 9.
            auto placed = Tagged("Enamy", wallY - 1, wallY + 14);
            ASSERT_EQ(placed.size(), row.figure.size()) << "selector " << row.s;
            for (size_t i = 0; i < placed.size(); ++i) {
                const SceneObject* e = placed[i];
                const Enemy& want = row.figure[i];
                EXPECT_NEAR(e->Position().x, want.x, 1e-4) << "selector " << row.s << " #" << i;
                EXPECT_NEAR(e->Position().y, centre + want.y, 1e-4) << "selector " << row.s;
                EXPECT_EQ(e->LocalScale(), Vec3(want.size, want.size, want.size));
                const auto* m = e->GetComponent<EnamyManagment>();
                ASSERT_TRUE(m);
                EXPECT_TRUE(m->*row.flag) << "selector " << row.s;
                // The flags add up as numbers, so a sum of 1 together with the check above means
                // that the expected flag is set and the other three are not.
                EXPECT_EQ(int(m->FillAnim) + m->TwoToOne + m->SmallToBig + m->Moveble, 1);
                EXPECT_EQ(e->Name(), placed[0]->Name()) << "one look per figure";
                if (row.s == 6) {
                    EXPECT_EQ(e->Name(), "Circle") << "the sliding pair always has the second look";
                }
                if (row.s == 8) {
                    // This enemy is placed level with the walls, and its stopping point is the
                    // centre of the figure, 9.6 higher.
                    EXPECT_EQ(m->StopPos, Vec3(0, centre, 0));
                }
                Destroy(const_cast<SceneObject*>(e));
            }
            // Lets the removals take effect, so the next figure goes into an empty band at the
            // same height.
            h.Frame();
        }
    }
}

TEST_F(Looper, WallsGetHarderAtTheSeventhAndTwelfthEnemySegmentAndKeepTheLastStepAfter) {
    // OnStarted made three enemy segments; the walls of segment k are made before the rule runs.
    std::map<int, std::string> wallOf;
    for (int k = 4; k <= 14; ++k) {
        // The height has to be read before the call, because building the segment moves the next
        // position on.
        float y = course().NextWallPosition().y;
        course().WallGanarator(true);
        EXPECT_EQ(course().EnemySegmentsCounted(), k) << "every call counts, selector 2 too";
        auto walls = Tagged("Wall", y - 0.01f, y + 0.01f);
        ASSERT_EQ(walls.size(), 2u);
        wallOf[k] = walls[0]->Name();
    }
    EXPECT_EQ(wallOf[6], "Wall_R_0");
    // Since a segment's walls are built before the rule runs, a step first seen on segment 7 was
    // taken at the end of segment 6. In the same way the step seen on 12 was taken at the end of
    // 11.
    EXPECT_EQ(wallOf[7], "Wall_R_1");
    EXPECT_EQ(wallOf[11], "Wall_R_1");
    EXPECT_EQ(wallOf[12], "Wall_R_2");
    EXPECT_EQ(course().WallHardNess, 2);

    // A hardness beyond the last step must fall back to the hardest walls, index 2, on both sides.
    course().WallHardNess = 9;  // past the scene's three steps
    float y = course().NextWallPosition().y;
    course().WallGanarator(false);
    auto walls = Tagged("Wall", y - 0.01f, y + 0.01f);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0]->Name(), "Wall_R_2");
    EXPECT_EQ(walls[1]->Name(), "Wall_L_2");
}

TEST_F(Looper, TheStartingTapDoesNotSteerEvenInAFrameWithoutAStep) {
    const float step = Time::FixedDeltaTime();
    // Frames of exactly one step leave no remainder that matters, so the quarter frame below is
    // sure to run no step and the three quarters after it complete one.
    for (int i = 0; i < 3; ++i) h.engine().Frame(step);  // line the frames up with the steps
    // Right of the centre, where a press would aim left.
    const Vec3 p = player().Position();
    player().SetPosition({0.2f, p.y, p.z});
    const float goal = pc().SteeringGoal();
    ASSERT_FLOAT_EQ(goal, 0.5f);
    Input::QueuePress({540, 700});
    h.engine().Frame(step * 0.25f);  // runs no step
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    Input::QueueRelease();
    // This frame completes the first step since the starting press. Had that press been kept for
    // steering, the goal would have jumped from 0.5 to -0.5, as it does in the next test.
    h.engine().Frame(step * 0.75f);
    h.engine().Frame(step);
    EXPECT_FLOAT_EQ(pc().SteeringGoal(), goal);
}

TEST_F(Looper, APressInAFrameWithoutAStepStillSetsTheGoalAndHoldingWeavesReleasingSwingsOut) {
    h.Tap(540, 700);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    Invulnerable();
    h.RunFor(0.5);
    const float step = Time::FixedDeltaTime();
    // Line the frames up with the steps, put the line just right of the centre.
    for (int i = 0; i < 3; ++i) h.engine().Frame(step);
    Vec3 p = player().Position();
    player().SetPosition({0.2f, p.y, p.z});
    ASSERT_FLOAT_EQ(pc().SteeringGoal(), 0.5f);
    Input::QueuePress({540, 700});
    // The press arrives in a frame that runs no step, so it must be remembered until one does. The
    // goal therefore stays at 0.5 here and changes after the following frame.
    h.engine().Frame(step * 0.25f);  // runs no step
    EXPECT_FLOAT_EQ(pc().SteeringGoal(), 0.5f);
    h.engine().Frame(step * 0.75f);  // the next step sees the press
    EXPECT_FLOAT_EQ(pc().SteeringGoal(), -0.5f) << "a press right of the centre aims left";

    // Held: the line weaves across the centre and its mirror swaps depth with it.
    float lo = 9, hi = -9;
    int flips = 0;
    float lastGoal = pc().SteeringGoal();
    for (int f = 0; f < 240; ++f) {
        h.Frame();
        float x = player().Position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        // Counts how often the goal changes sides while the press is held; at least three changes
        // show a continuing weave and not a single crossing.
        if (pc().SteeringGoal() != lastGoal) ++flips;
        lastGoal = pc().SteeringGoal();
        Vec3 me = player().Position(), twin = h.Object("LineTwo")->Position();
        ASSERT_FLOAT_EQ(twin.x, -me.x);
        // Its depth is placed before the line's own depth eases, so it trails by one step; the
        // two are always on opposite sides.
        if (std::fabs(me.z) > 0.2f) {
            ASSERT_LT(twin.z * me.z, 0);
        }
        ASSERT_EQ(twin.y, me.y);
    }
    // The goals lie at 0.5 on either side, so a limit of 0.8 allows some overshoot but keeps the
    // weave well inside the wall lane at 1.5.
    EXPECT_LT(hi, 0.8f);
    EXPECT_GT(lo, -0.8f);
    EXPECT_GE(flips, 3);
    EXPECT_FLOAT_EQ(player().GetComponent<TrailRenderer>()->time, 0.5f);

    // Released: it bends out on its side and settles near the wall lane.
    const bool right = player().Position().x > 0;
    h.Release();
    h.RunFor(3);
    const float x = player().Position().x;
    EXPECT_NEAR(std::fabs(x), 1.5f, 0.1f);
    // The side was noted at the moment of release; the line must settle on that same side and not
    // swing across.
    EXPECT_EQ(x > 0, right);
}

TEST_F(Looper, TheSpeedGrowsEveryThreeSecondsOfPlay) {
    const float start = pc().speed;
    h.Tap(540, 700);
    Invulnerable();
    h.Hold(540, 700);
    // Stops just short of three seconds, where the speed must be untouched. The second wait passes
    // six seconds, and the total gain is measured there.
    h.RunFor(2.95);
    EXPECT_FLOAT_EQ(pc().speed, start);
    h.RunFor(3.1);
    EXPECT_NEAR(pc().speed, start + 0.2f, 1e-4);
}

TEST_F(Looper, AnEnemyEndsTheRunOnceAndTheRunsCoinsAreUploadedAsDD_Looper) {
    // The counter is static and outlives a single test, so it is zeroed before the component is
    // added to the panel.
    ShowCounter::shown = 0;
    h.Object("Over_Panel")->AddComponent<ShowCounter>();
    h.Tap(540, 700);
    h.Hold(540, 700);  // weave up the centre into the first enemy there
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 120));
    h.Release();
    ASSERT_GT(Actionmanagment::gm_c, 0) << "the centre's coins were picked up";
    EXPECT_EQ(Vibrator::Requests(), (std::vector<int64_t>{200}));
    // A second touch in the same step changes nothing.
    SceneObject* enemy = h.engine().FindWithTag("Enamy");
    ASSERT_TRUE(enemy);
    // The hit is delivered by calling the handler directly, which repeats the touch without
    // needing a second enemy in reach. The three seconds that follow give a repeated panel or
    // upload time to appear.
    pc().OnHitBegin(Hit{enemy, {}, {}, {}});
    h.RunFor(3);
    EXPECT_EQ(ShowCounter::shown, 1);
    EXPECT_EQ(UploadedGames(h), (std::vector<std::string>{"DD_Looper"}));
    EXPECT_EQ(MainGameManager::Coins_Counter(), 90);
    EXPECT_EQ(Vibrator::Requests().size(), 1u);
    // The line, the enemies and the tilt stop; the trails freeze long.
    Vec3 at = player().Position();
    h.RunFor(1);
    EXPECT_EQ(player().Position(), at);
    EXPECT_FLOAT_EQ(player().GetComponent<TrailRenderer>()->time, 100);
}

TEST_F(Looper, AWallToothEndsTheRunOfALineLeftSwingingOut) {
    h.Tap(540, 700);
    // The line is left alone after the tap, so it drifts out to the wall lane near 1.5, where the
    // first tooth it can't clear belongs to the pair at 11.2.
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 30));
    EXPECT_GT(std::fabs(player().Position().x), 1.0f) << "out in the wall lane";
    EXPECT_NEAR(player().Position().y, 11.2f, 0.6f) << "at the second pair's tooth";
    EXPECT_EQ(Vibrator::Requests(), (std::vector<int64_t>{200}));
    h.RunFor(3);
    EXPECT_TRUE(UploadedGames(h).empty()) << "a run without coins has nothing to report";
    EXPECT_TRUE(h.Object("Over_Panel")->ActiveSelf());
}

TEST_F(Looper, EnemiesReactOnlyWhenTheLineIsNear) {
    h.Tap(540, 700);
    Invulnerable();
    h.Hold(540, 700);
    // Figures are centred 9.6 above the wall height, so that amount is taken off again: with the
    // player at 10 the wall height is 6.4 and the centre 16.
    const float wallY = player().Position().y + 6 - 9.6f;  // figures 6 units ahead
    course().PlacePattern(7, wallY);
    SceneObject* big = nullptr;
    // Three enemies of this figure share the centre's height, at x -2, 0 and 2; the one at x 0 is
    // the large one to follow.
    for (SceneObject* e : Tagged("Enamy", wallY + 9.6f - 0.01f, wallY + 9.6f + 0.01f))
        if (e->Position().x == 0) big = e;
    ASSERT_TRUE(big);
    h.RunFor(0.3);
    EXPECT_FLOAT_EQ(big->LocalScale().x, 0.4f) << "still far";
    ASSERT_TRUE(
        h.RunUntil([&] { return Vec3::Distance(big->Position(), player().Position()) < 4; }, 5));
    // The size goes from 0.4 to 0.72, a factor of 1.8. Checking again half a second later shows
    // that it was applied once and not on every frame spent nearby.
    h.RunFor(0.1);
    EXPECT_NEAR(big->LocalScale().x, 0.4f * 1.8f, 1e-4) << "one size, then no further";
    h.RunFor(0.5);
    EXPECT_NEAR(big->LocalScale().x, 0.4f * 1.8f, 1e-4);
}

TEST_F(Looper, TheCameraTiltsFromTwentySecondsAfterTheFirstTap) {
    auto* cam = Camera::Main()->Object().GetComponent<CamaraMoveing>();
    EXPECT_FLOAT_EQ(Camera::Main()->orthographicSize, 5);
    LooperPilot pilot(h);
    // The pilot gives the first tap itself. Its two stretches end at 19.8 and 20.2 seconds, on
    // either side of the moment the tilt begins.
    pilot.Play(19.8);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_EQ(cam->Z_R, 0);
    pilot.Play(0.4);
    EXPECT_NE(cam->Z_R, 0);
}

class TallLooper : public Looper {
protected:
    TallLooper() : Looper(2400) {}
};

TEST_F(TallLooper, ATallScreenSeesMoreOfTheCourseAndAllOfItsWidth) {
    // At least the 6 a tall screen gets, and at 20:9 enough to show the 9:16 width of 5 high.
    EXPECT_FLOAT_EQ(Camera::Main()->orthographicSize, 6.25f);
    // At 9:16 a half height of 5 shows a half width of 2.8125. A 9:20 screen is 0.45 as wide as it
    // is high, so showing the same width takes 2.8125 / 0.45 = 6.25.
    EXPECT_NEAR(Camera::Main()->HalfWidth(), 5 * 9 / 16.f, 1e-4);
}

TEST_F(Looper, TenMinutesOfPlayKeepTheCourseTheSameSize) {
    h.Tap(540, 700);
    Invulnerable();
    h.Hold(540, 700);
    std::vector<size_t> counts;
    for (int minute = 0; minute < 10; ++minute) {
        h.RunFor(60);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
        counts.push_back(h.engine().ObjectCount());
        // The distance to the next pair to be built shows whether building keeps pace with the
        // line; both limits matter, since a course built too far ahead would grow without end.
        const float ahead = course().NextWallPosition().y - player().Position().y;
        EXPECT_GT(ahead, 30) << "the course never runs out, minute " << minute + 1;
        EXPECT_LT(ahead, 110) << "nor runs away, minute " << minute + 1;
    }
    h.Release();
    // The first minute's count is left out, as the course may still be filling up. The rest may
    // differ by fewer than 60 objects, which a steady leak over nine minutes would exceed.
    auto [lo, hi] = std::minmax_element(counts.begin() + 1, counts.end());
    EXPECT_LT(*hi - *lo, 60u) << "objects from minute 2 to 10: " << *lo << " to " << *hi;
    EXPECT_GT(player().Position().y, 3000) << "a long way up";
}

TEST(LooperFromTheHub, ItsButtonOpensTheGameWaitingForItsTap) {
    Harness h(Harness::Options{.scene = "Hub"});
    h.RunFor(0.5);
    ASSERT_TRUE(h.TapUi("LooperButton"));
    // The scene does not have to change in the frame of the tap, so its name is waited for, up to
    // five seconds.
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == "Looper"; }, 5));
    h.RunFor(0.5);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
}

TEST(LooperReplay, TheSameSeedAndInputEndTheSameWay) {
    std::string dumps[2];
    int coins[2];
    for (int i = 0; i < 2; ++i) {
        // Built inside the loop, so the first harness is destroyed before the second starts and
        // the two runs don't overlap. The coin count and the dump are taken while it still exists.
        Harness h(Harness::Options{.scene = "Looper", .seed = 7});
        h.RunFor(0.1);
        LooperPilot(h).Play(25);
        coins[i] = Actionmanagment::gm_c;
        dumps[i] = h.engine().DumpScene();
    }
    EXPECT_EQ(coins[0], coins[1]);
    // Equal counts would prove little if neither run had picked anything up.
    EXPECT_GT(coins[0], 0);
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
}  // namespace ah::test
