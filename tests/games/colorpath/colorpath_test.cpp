// Color Path played headless through the whole application: the track as it is laid, corner
// taps and the PERFECT streak, jumps, the ways a run ends, Home, a continue, coins, and how the
// blocks look.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/colorpath/CameraRotate.h"
#include "games/colorpath/DotColor.h"
#include "games/colorpath/FollowPlayer.h"
#include "games/colorpath/PathCreater.h"
#include "games/colorpath/PathScript.h"
#include "games/colorpath/PlayerMain.h"
#include "games/colorpath/UIManager.h"
#include "platform/device/vibrator.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/collider2d.h"
#include "platform/render/draw_list.h"
#include "platform/render/software_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "tests/support/colorpath_pilot.h"
#include "tests/support/course_pilots.h"
#include "tests/support/harness.h"
#include "tests/support/show_counter.h"

namespace ah::test {
namespace {

int CountLog(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Captured()) n += l.text == text;
    return n;
}

// Requires the error level as well as the text, so the same words logged at another level are not
// counted.
int CountErrors(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Captured()) n += l.level == LogLevel::Error && l.text == text;
    return n;
}

// Pieces that must be jumped are told from turning ones by their name alone, so renaming a
// template changes what these tests check.
bool IsJump(const SceneObject* o) {
    return o->Name().find("Jump") != std::string::npos;
}

class ColorPath : public ::testing::Test {
protected:
    explicit ColorPath(uint32_t seed = 1)
        : h(Harness::Options{.scene = "ColorPath", .seed = seed}) {
        AcceptUploads(h, 140);
        // The list of vibration requests is static, so one left by an earlier test would spoil the
        // exact comparison after a crash.
        Vibrator::Clear();
        h.RunFor(0.2);
    }
    PlayerMain& player() { return *PlayerMain::instance; }
    SceneObject& track() { return *player().trans; }
    // The index counts children of the track with the pad at 0. Once it reaches the child count
    // there is no corner to aim at, so callers check that first.
    SceneObject* Aimed() { return track().Child(static_cast<size_t>(player().index)); }
    // Distance to the goal along the runner's own heading: positive while it is ahead, negative
    // once passed. An offset to the side does not count.
    float Ahead(Vec3 goal) {
        SceneObject& p = player().Object();
        return Vec3::Dot(goal - p.Position(), p.Up());
    }
    /// Runs until the runner is `past` units beyond the aimed corner (negative: before it).
    void RunToCorner(float past) {
        // With past at 0.45 the wait ends 0.45 units beyond the corner, with -0.05 it ends 0.05
        // units before it. A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(h.RunUntil([&] { return Ahead(Aimed()->Position()) <= -past; }, 10));
    }
    bool RunEnded(double seconds = 10) {
        return h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, seconds);
    }

    // Declared before the pilot, which is built from it: members are constructed in this order.
    Harness h;
    ColorPathPilot pilot{h};
};

TEST_F(ColorPath, ARunStartsWithTenPiecesAheadOfThePadAndItsFirstCornerAtIndexTwo) {
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    // The pad and ten pieces.
    ASSERT_EQ(track().ChildCount(), 11u);
    EXPECT_EQ(track().Child(0)->Name(), "Circle");
    EXPECT_EQ(track().Child(1)->Name(), "path_long")
        << "the first piece comes from the last template";
    EXPECT_EQ(player().index, 2);
    auto* corner = Aimed()->GetComponent<PathScript>();
    ASSERT_TRUE(corner);
    // The first corner may be a gap instead of a turn, and the 45 degree rule holds for turns
    // alone.
    if (!IsJump(Aimed())) {
        EXPECT_EQ(std::fabs(corner->rot), 45);
    }
    EXPECT_TRUE(h.Object("TabToStart")->ActiveSelf());
}

TEST_F(ColorPath, TheTrackTurnsAtMostThreeTimesOneWayAndNeverJumpsTwiceInARow) {
    PathCreater& creator = *PathCreater::instance;
    // Added to the ten pieces laid at the start, these make 300, and the pad brings the children
    // to 301.
    for (int i = 0; i < 290; ++i) creator.CreateNewPathObject();
    h.Frame();  // the new pieces start: their coins are made
    const auto& pieces = track().Children();
    ASSERT_EQ(pieces.size(), 301u);
    // sameSign counts repeats and not turns: the first turn of a sign leaves it at 0, the third
    // makes it 2, and a fourth would make it 3 and fail.
    int jumps = 0, sameSign = 0, lastSign = 0;
    // Pieces 1 to 25 go into the first set and the rest into the second. Jumps go into neither,
    // since the loop moves on before reaching them.
    std::set<std::string> early, late;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const SceneObject* piece = pieces[i];
        const auto* ps = piece->GetComponent<PathScript>();
        if (IsJump(piece)) {
            // A straight piece between turns starts the count again.
            sameSign = lastSign = 0;
            ++jumps;
            EXPECT_FALSE(IsJump(pieces[i - 1])) << "two jumps together at " << i;
            // A jump goes straight ahead, its distance the previous piece's length rounded half
            // to even: 2.5 gives 2 and 3.5 gives 4.
            const auto* before = pieces[i - 1]->GetComponent<PathScript>();
            // Measured in the previous piece's own frame, so the direction the track has turned to
            // by then drops out.
            Vec3 local = pieces[i - 1]->InverseTransformPoint(piece->Position());
            EXPECT_NEAR(local.y, std::nearbyint(before->size.y), 1e-3);
            EXPECT_NEAR(local.x, 0, 1e-3);
            continue;
        }
        (i <= 25 ? early : late).insert(piece->Name());
        int sign = ps->rot > 0 ? 1 : (ps->rot < 0 ? -1 : 0);
        if (sign != 0 && sign == lastSign) {
            ++sameSign;
            EXPECT_LT(sameSign, 3) << "a fourth turn of one sign at " << i;
        } else {
            sameSign = 0;
        }
        lastSign = sign;
    }
    // Two in fifteen is 40 of 300, and the tolerance allows from 25 to 55.
    EXPECT_NEAR(jumps / 300.0, 2 / 15.0, 0.05);
    EXPECT_EQ(early, (std::set<std::string>{"path_3", "path_long"}));
    EXPECT_TRUE(late.count("path_short") && late.count("path_2") && late.count("box_1"))
        << "from the hundredth piece on every template but the last one is drawn";
    // About one piece in seven carries a coin, never more than one.
    EXPECT_NEAR(TempData::HowMuchCreated_Data_c / 300.0, 1 / 7.0, 0.05);
}

TEST_F(ColorPath, ATapAtTheCornerRaisesThePerfectStreakAndALateOneResetsIt) {
    // Stops at a turn that is still more than 0.3 units ahead, which leaves room to run up to it
    // and tap at a chosen distance.
    pilot.Play(30, -1, true, [&] { return !IsJump(Aimed()) && Ahead(Aimed()->Position()) > 0.3f; });
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    const int before = player().index;
    RunToCorner(-0.05f);
    // Fetched before the tap, because a tap that counts moves the index on and Aimed() would then
    // give the next piece.
    SceneObject* corner = Aimed();
    h.Tap(540, 700);
    EXPECT_EQ(player().perfectscore, 1);
    EXPECT_EQ(player().index, before + 1);
    EXPECT_EQ(h.Object("PerfectScore")->GetComponent<Text>()->text, "PERFECT x1");
    EXPECT_NEAR(player().Object().EulerAngles().z, corner->EulerAngles().z, 1e-3)
        << "the runner turns onto the corner's piece";
    auto* dot = corner->FindChild("Tarkhoniyu")->Child(0)->GetComponent<DotColor>();
    EXPECT_TRUE(dot->Enabled());
    EXPECT_TRUE(dot->isCorrect);

    // Builds a streak first, so that the fall to 0 below is a real reset and not the starting
    // value.
    pilot.Play(30, -1, true, [&] { return player().perfectscore >= 3 && !IsJump(Aimed()); });
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    const int streak = player().perfectscore;
    SceneObject* late = Aimed();
    RunToCorner(0.45f);  // 0.45² is past the perfect distance
    h.Tap(540, 700);
    EXPECT_EQ(player().perfectscore, 0) << "after a streak of " << streak;
    auto* red = late->FindChild("Tarkhoniyu")->Child(0)->GetComponent<DotColor>();
    EXPECT_FALSE(red->isCorrect);
    h.RunFor(1);
    EXPECT_GT(red->Object().GetComponent<SpriteRenderer>()->color.r, 0.9f) << "the dot turns red";
}

TEST_F(ColorPath, AJumpClearsAGapAndLandingInOneEndsTheRunOnce) {
    ShowCounter::shown = 0;
    h.Object("Over_Panel")->AddComponent<ShowCounter>();
    // The condition waits until the runner is down again, so the check that follows covers the
    // landing and not just the take-off.
    pilot.Play(120, -1, true, [&] { return pilot.Jumps() >= 1 && !player().IsJumping(); });
    ASSERT_EQ(pilot.Jumps(), 1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play) << "the gap was cleared";
    EXPECT_FALSE(IsJump(Aimed())) << "the jump piece is passed";

    // Now run into the next gap without jumping.
    pilot.Play(120, -1, false);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Over);
    // The message may be logged more than once while the runner is over the gap. What has to
    // happen once is the showing of the panel, counted below.
    EXPECT_GE(CountErrors("GameOver"), 1);
    h.RunFor(3);
    EXPECT_EQ(ShowCounter::shown, 1);
    // A run without coins reports nothing, so the expected number of uploads depends on what was
    // picked up on the way.
    EXPECT_EQ(UploadedGames(h).size(), Actionmanagment::gm_c > 0 ? 1u : 0u);
}

TEST_F(ColorPath, LeavingTheTrackEndsTheRunAfterTheShakeWithOneUpload) {
    pilot.Play(120, 25);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Over);
    EXPECT_TRUE(FollowPlayer::instance->IsShaking());
    ASSERT_GT(Actionmanagment::gm_c, 0) << "25 corners pass a coin or two";
    // The shake lasts half a second, so this looks just before its end.
    h.RunFor(0.45);
    EXPECT_TRUE(UploadedGames(h).empty()) << "nothing is reported during the shake";
    h.RunFor(3);
    EXPECT_EQ(UploadedGames(h), (std::vector<std::string>{"DD_ColorPath"}));
    // The 140 is the balance given to AcceptUploads in the fixture, so it shows that the reply to
    // the upload was taken over.
    EXPECT_EQ(MainGameManager::Coins_Counter(), 140);
    EXPECT_TRUE(h.Object("Over_Panel")->ActiveSelf());
    EXPECT_EQ(Vibrator::Requests(), (std::vector<int64_t>{200}));
    EXPECT_FALSE(player().Object().GetComponent<Collider2D>()->Enabled());
}

TEST_F(ColorPath, TheShakeEndsWhenItsTimeLandsExactlyOnZero) {
    // 1/32 has an exact binary form, so sixteen subtractions from 0.5 give exactly zero and not a
    // tiny remainder. That is the value a strict comparison with zero would miss.
    Time::SetFixedDeltaTime(1 / 32.f);  // 0.5 s is exactly 16 steps
    h.Tap(540, 700);
    h.RunFor(0.3);
    // Starts the shake directly, without a crash, so that its timing depends on nothing but the
    // step.
    FollowPlayer::instance->DestroyCall();
    ASSERT_TRUE(h.RunUntil([] { return !FollowPlayer::instance->IsShaking(); }, 2));
    h.RunFor(0.1);
    EXPECT_FALSE(player().Object().GetComponent<Collider2D>()->Enabled())
        << "the hand-over after the shake ran";
    // The step is a static setting, so it is put back for the tests that follow.
    Time::SetFixedDeltaTime(Time::kDefaultFixedDelta);
}

TEST_F(ColorPath, RapidTapsPastTheLastPieceAreMissesAndTheRunEndsOnce) {
    ShowCounter::shown = 0;
    h.Object("Over_Panel")->AddComponent<ShowCounter>();
    pilot.Play(30, -1, true, [&] { return !IsJump(Aimed()); });
    // The index moves on with each tap, faster than the runner covers the track, until it passes
    // the last laid piece. The limit of 40 ends the loop if that does not happen.
    for (int i = 0; i < 40 && player().index < static_cast<int>(track().ChildCount()); ++i) {
        if (IsJump(Aimed())) ++player().index;  // past gaps, which a tap only jumps
        h.Tap(540, 700);
    }
    ASSERT_GE(player().index, static_cast<int>(track().ChildCount()))
        << "the taps ran past the laid track";
    // These taps come with no piece at the index, and each has to count as a miss without reaching
    // for one.
    for (int i = 0; i < 5; ++i) h.Tap(540, 700);
    EXPECT_EQ(player().perfectscore, 0);
    ASSERT_TRUE(RunEnded());
    h.RunFor(3);
    EXPECT_EQ(ShowCounter::shown, 1);
    for (const LogLine& l : Log::Captured())
        EXPECT_EQ(l.text.find("dead"), std::string::npos) << l.text;
}

TEST_F(ColorPath, HomeLaysTheTrackAgainFromThePadAndTheNextRunPlays) {
    pilot.Play(12);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    // The pointer is kept to show later that the very same pad is brought back and not a new one
    // made.
    SceneObject* pad = track().Child(0);
    ASSERT_EQ(pad->Name(), "Circle");
    EXPECT_FALSE(pad->ActiveSelf()) << "the pad was put away once passed";
    EXPECT_LT(track().ChildCount(), 20u) << "passed pieces are gone";

    // As a button would, from inside a frame.
    h.engine().Post([] { UIManager::instance->OnHome(); });
    h.Frame();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_TRUE(h.Object("TabToStart")->ActiveSelf());
    EXPECT_TRUE(pad->ActiveSelf());
    EXPECT_EQ(track().Child(0), pad);
    EXPECT_EQ(track().ChildCount(), 11u);
    EXPECT_EQ(player().index, 2);
    EXPECT_FALSE(player().isTap);

    // A new pilot, so that the corners counted below belong to this run alone.
    ColorPathPilot again(h);
    again.Play(20);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_GE(again.Corners(), 8);
}

TEST_F(ColorPath, AContinueWaitsForATapAndThatTapStartsTheRunAgain) {
    pilot.Play(120, 6);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Over);
    // Longer than the half-second shake, so the end of the run has been handled before it is
    // continued.
    h.RunFor(1);
    UIManager::instance->SuccessfullyShowRewardVideoorContinue();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_FALSE(player().isTap);
    h.Tap(540, 700);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(ColorPath, TheColoursFirstChangeOnTheFourthTapAndThenEveryFiveToElevenMore) {
    auto changes = [] {
        int n = 0;
        for (const LogLine& l : Log::Captured()) n += l.text == "Change color";
        return n;
    };
    // This tap starts the run and is not part of the numbering, which begins at 1 in the loop.
    h.Tap(540, 700);
    std::vector<int> at;
    for (int tap = 1; tap <= 60; ++tap) {
        int before = changes();
        player().index = 1000;  // every tap a miss, so the runner never turns
        h.Tap(540, 700);
        if (changes() > before) at.push_back(tap);
    }
    // Sixty taps are enough even at the widest spacing: changes at 4, 16, 28, 40 and 52 already
    // make five.
    ASSERT_GE(at.size(), 5u);
    EXPECT_EQ(at[0], 4);
    for (size_t i = 1; i < at.size(); ++i) {
        // Five to eleven taps pass without a change and the next one changes the colour, so the
        // distance between two changes is 6 to 12.
        EXPECT_GE(at[i] - at[i - 1], 6);
        EXPECT_LE(at[i] - at[i - 1], 12);
    }
    EXPECT_EQ(CountLog("Current Player : Character1"), 1);
}

TEST_F(ColorPath, PausingDropsAPendingRemovalAndStopsTheRunner) {
    pilot.Play(3);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    auto* piece = track().Child(1)->GetComponent<PathScript>();
    // Asks for the removal just before the pause, so that it is still waiting when the pause
    // begins. The five seconds below give it ample time to happen if it was not dropped.
    piece->DisableObject();
    ASSERT_TRUE(h.TapUi("PauseButton"));
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
    const Vec3 at = player().Object().Position();
    h.RunFor(5);
    EXPECT_FALSE(piece->isDestroyed);
    EXPECT_TRUE(piece->Object().ActiveSelf());
    EXPECT_EQ(player().Object().Position(), at);
}

TEST_F(ColorPath, TheCameraTurnsAndZoomsInPlayAndTheDrawingFollowsIt) {
    Camera* cam = Camera::Main();
    auto* rotate = cam->Object().GetComponent<CameraRotate>();
    const float startSize = cam->orthographicSize;
    pilot.Play(1);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_TRUE(rotate->IsScheduled("RotateObj"))
        << "the turns are scheduled on the first frame of play";
    h.RunFor(0.5);
    EXPECT_GT(cam->orthographicSize, startSize) << "zooming out towards 7";
    EXPECT_LE(cam->orthographicSize, startSize + 0.5f * 1.6f);
    // A turn: at most 80 degrees a second towards one of the nine angles.
    rotate->RotateObj();
    const float goal = rotate->TargetAngle();
    // fmod keeps the sign of its first argument, but a multiple of 45 leaves zero either way: -90
    // gives -0, which compares equal to 0.
    EXPECT_EQ(std::fmod(goal, 45.f), 0);
    pilot.Play(0.5);
    // At 80 degrees a second, half a second allows 40, with one degree to spare for the frames at
    // either end.
    EXPECT_LE(std::fabs(rotate->CurrentAngle()), 80 * 0.5f + 1);
    // Zero is one of the possible angles, and then there is nothing to turn towards.
    if (goal != 0) {
        EXPECT_NE(rotate->CurrentAngle(), 0);
    }
    DrawList list;
    h.engine().CollectDrawList(list);
    EXPECT_NEAR(list.view.rotationDeg, cam->Object().EulerAngles().z, 1e-3);
    EXPECT_FLOAT_EQ(list.view.orthoSize, cam->orthographicSize);
}

TEST_F(ColorPath, ACoinPaysOnce) {
    h.Tap(540, 700);
    SceneObject* coin = nullptr;
    // Coins are dealt at random, about one piece in seven, so pieces are laid until one has a
    // coin. The frame is needed because a piece makes its coin when it starts.
    for (int i = 0; i < 200 && !coin; ++i) {
        coin = h.engine().FindWithTag("Junk");
        if (!coin) {
            PathCreater::instance->CreateNewPathObject();
            h.Frame();
        }
    }
    ASSERT_TRUE(coin);
    // The overlap is reported by hand twice for the same coin, which does not depend on the
    // physics producing a second contact.
    player().OnOverlapBegin(*coin);
    player().OnOverlapBegin(*coin);
    EXPECT_EQ(Actionmanagment::gm_c, 1);
}

TEST_F(ColorPath, BlocksShowTheirTopAndTwoShadedSides) {
    h.Tap(540, 700);
    h.RunFor(1);
    DrawList list;
    h.engine().CollectDrawList(list);
    // The same size as the screen, so that the points the camera computes can be used directly as
    // pixel positions.
    SoftwareRenderer out(1080, 1920);
    out.Draw(list);
    Camera* cam = Camera::Main();
    // Uses the camera as it stands now, so no frame may run between collecting the draw list and
    // reading the pixels.
    auto at = [&](Vec2 world) {
        Vec3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
        return out.ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The pad: 1.8 wide, its centre at (0, 1.2), its front edge at y 0.3.
    Color top = at({0.5f, 1.2f}), front = at({0.5f, 0.2f}), left = at({-0.95f, 1.0f});
    // Adding the channels compares light and dark whatever the hue. The pad is 1.8 wide, so its
    // left edge is at x -0.9 and the sample at -0.95 lies on the side face, just as y 0.2 lies
    // below the front edge at 0.3.
    auto brightness = [](Color c) { return c.r + c.g + c.b; };
    EXPECT_GT(brightness(top), brightness(front) + 0.1f);
    EXPECT_GT(brightness(top), brightness(left) + 0.1f);
    EXPECT_GT(std::fabs(brightness(front) - brightness(left)), 0.05f) << "two different shades";
}

TEST(ColorPathFromTheHub, ItsButtonOpensTheGameWaitingForItsTap) {
    Harness h(Harness::Options{.scene = "Hub"});
    h.RunFor(0.5);
    ASSERT_TRUE(h.TapUi("ColorPathButton"));
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == "ColorPath"; }, 5));
    h.RunFor(0.5);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
}

TEST(ColorPathReplay, TheSameSeedAndInputEndTheSameWay) {
    std::string dumps[2];
    int corners[2];
    for (int i = 0; i < 2; ++i) {
        // Created inside the loop, so the first application is gone before the second one starts.
        Harness h(Harness::Options{.scene = "ColorPath", .seed = 5});
        h.RunFor(0.1);
        ColorPathPilot pilot(h);
        pilot.Play(60, 12);
        h.RunFor(3);
        EXPECT_EQ(MainGameManager::gameMode, GameMode::Over);
        corners[i] = pilot.Corners();
        dumps[i] = h.engine().DumpScene();
    }
    // Pins the number of corners as well, so the two runs cannot agree merely by both ending
    // early.
    EXPECT_EQ(corners[0], 12);
    EXPECT_EQ(corners[0], corners[1]);
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
}  // namespace ah::test
