// Ball Hit play: the run's start, firing, climbing, the gauge and the boost, both deaths, the
// game's buttons, the Back key and a seeded replay.
#include "games/ballhit/UiManager_Ballhit.h"
#include "platform/device/app_services.h"
#include "platform/engine/input.h"
#include "platform/ui/slider.h"
#include "tests/games/ballhit/ballhit_fixture.h"

namespace ah::test {
namespace {

TEST_F(BallHitTest, ShotsLeaveAtTheFireRateOfAHoldAndEveryPressRestartsTheWait) {
    StartRun();
    // The walls go before the first shot, since a normal bullet that meets one ends the run.
    ClearWalls();
    WaitForCountUp();
    ASSERT_NEAR(Player()->Bullet_Fire_Rate, 0.18f, 1e-6) << "the frame counts below assume it";
    // Shots are counted from the recorded vibrations, so those made so far are dropped first.
    Vibrator::Clear();

    // Ten frames of holding are 0.167 s: too short, and the next press starts from nothing.
    for (int press = 0; press < 2; ++press) {
        Hold();
        // Hold already runs one frame, so nine more make ten. Two such presses last 0.333 s
        // together and would fire if the wait were carried over from one to the next.
        for (int i = 1; i < 10; ++i) h.Frame();
        EXPECT_EQ(Shots(), 0u);
        h.Release();
    }
    Hold();
    for (int i = 1; i < 10; ++i) h.Frame();
    EXPECT_EQ(Shots(), 0u);
    // 11 / 60 = 0.183 s is the first frame time above 0.18.
    h.Frame();
    EXPECT_EQ(Shots(), 1u) << "the eleventh frame of the hold passes 0.18 s";
    EXPECT_EQ(Named("Bullet"), 1u);
    // The wait starts from zero after a shot, so the next one again needs eleven full frames.
    for (int i = 0; i < 10; ++i) h.Frame();
    EXPECT_EQ(Shots(), 1u);
    h.Frame();
    EXPECT_EQ(Shots(), 2u);
    h.Release();
    h.RunFor(1);
    EXPECT_EQ(Shots(), 2u) << "nothing fires once the screen is let go";
}

TEST_F(BallHitTest, WhileThePlayerClimbsToANewPlatformNothingIsFired) {
    StartRun();
    ClearWalls();
    WaitForCountUp();
    SceneObject* player = h.Object("Player");
    const Vec3 from = player->Position();
    // The new platform becomes the current one at once, and the player sets off for its standing
    // point nine units higher.
    manager->CreatePlatform();
    const Vec3 to = Platform()->PlayerPosList[0]->Position();
    ASSERT_NEAR(to.y - from.y, 9, 1e-4);

    Vibrator::Clear();
    Hold();
    // Counting starts at one because Hold has already run a frame of the climb.
    int frames = 1;
    // The comparison is exact, so the climb has to end right on the point; a player that only came
    // close would use up all 300 frames.
    while (!(player->Position() == to) && frames < 300) {
        EXPECT_EQ(Shots(), 0u) << "climbing, frame " << frames;
        h.Frame();
        ++frames;
    }
    EXPECT_EQ(player->Position(), to);
    EXPECT_EQ(Shots(), 0u);
    EXPECT_NEAR(frames / 60.0, 9 / Player()->PlayerMoveSpeed, 0.1);
    h.RunFor(0.5);
    EXPECT_GT(Shots(), 0u) << "firing resumes at the new standing point";
    h.Release();
}

// The new interception's count-up ends while the player is still on its way up. Whatever the
// counter, and with the next shot due at once, that gives no shot before the player arrives.
TEST_F(BallHitTest, TheCountUpEndingMidClimbGivesNoShot) {
    StartRun();
    ClearWalls();
    WaitForCountUp();
    SceneObject* player = h.Object("Player");
    Hold();
    for (int c = 10; c < 30; ++c) {
        SCOPED_TRACE("counter " + std::to_string(c));
        // Ten frames after a shot the next frame would fire, so each climb begins with a shot due
        // at once.
        ASSERT_TRUE(
            h.RunUntil([&] { return std::abs(Player()->TimeSinceShot() - 10 / 60.f) < 1e-4f; }, 1));
        manager->CreatePlatform();
        // Between frames the player has not moved yet; a reward hit does this inside a step.
        Player()->IsCanFire = false;
        // Another counter moves the frame in which the count-up ends, so the twenty rounds try its
        // end at different moments of the climb.
        Interception()->InterceptionCounter = c;
        const Vec3 to = Platform()->PlayerPosList[0]->Position();
        const size_t shots = Shots();
        // The frame of arrival may fire: it is checked at the next round's start.
        for (int frame = 0; !(player->Position() == to) && frame < 200; ++frame) {
            ASSERT_EQ(Shots(), shots) << "frame " << frame;
            h.Frame();
        }
        // The new platform brings its own walls, which must be gone before the next round's shots.
        ClearWalls();
    }
    h.Release();
}

TEST_F(BallHitTest, TheGaugeFillsWhileHeldInPlayAndDrainsAtHalfTheSpeed) {
    Slider* gauge = Interception()->slider.Get();
    ASSERT_TRUE(gauge);
    const float speed = manager->SliderFillSpeed;
    ASSERT_GT(speed, 0);
    // A second without a run must leave the gauge at zero.
    h.RunFor(1);
    EXPECT_EQ(gauge->Value(), 0) << "not before the run starts";
    StartRun();
    ClearWalls();
    float v = gauge->Value();
    Hold();
    // Hold has used one frame and this runs the rest, so the screen is held for one second in all;
    // the release below is timed the same way.
    h.RunFor(1 - 1 / 60.0);
    EXPECT_NEAR(gauge->Value(), v + speed, speed * 0.03f);
    v = gauge->Value();
    h.Release();
    h.RunFor(1 - 1 / 60.0);
    EXPECT_NEAR(gauge->Value(), v - speed * 0.5f, speed * 0.03f);
}

TEST_F(BallHitTest, ABoostRunsFromAFullGaugeThroughSlowMotionToBoostBulletsUntilAWallBreaks) {
    StartRun();
    WaitForCountUp();
    Interception_Controller* ic = Interception();
    ic->InterceptionCounter = 49;  // the boost ends on a wall, not with the interception
    // One wall is left, the one farthest from the line of fire, so that boost bullets reach the
    // interception for a while before the wall comes round.
    std::vector<SceneObject*> walls = ActiveWalls(*ic);
    ASSERT_FALSE(walls.empty());
    // A Ref is kept because the wall is destroyed later, and its turning false is the proof that
    // it broke.
    Ref<SceneObject> kept =
        *std::max_element(walls.begin(), walls.end(), [](SceneObject* a, SceneObject* b) {
            return a->Child(0)->Position().y < b->Child(0)->Position().y;
        });
    for (SceneObject* w : walls)
        if (w != kept.Get()) w->SetActive(false);

    Slider* gauge = ic->slider.Get();
    SceneObject* button = h.Object("BoostPower_Btn");
    EXPECT_FALSE(button->ActiveSelf());
    // Setting the value by hand skips the filling time; the button reacts to the value itself.
    gauge->SetValue(gauge->maxValue);
    EXPECT_TRUE(button->ActiveSelf()) << "a full gauge shows the boost button";
    Vibrator::Clear();

    ASSERT_TRUE(h.TapUi("BoostPower_Btn"));
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    // The physics step shrinks with the time scale, 0.02 * 0.5 = 0.01, so slow motion keeps as
    // many steps per real second.
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
    EXPECT_EQ(Named("BoostPowerParticle"), 1u);
    h.RunFor(1.9);  // 0.95 s of game time
    EXPECT_FALSE(manager->BoostPower);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    // The slow motion ends after about one second of game time, which is two real seconds: 1.9
    // have passed, and 0.3 more covers the end.
    ASSERT_TRUE(h.RunUntil([&] { return manager->BoostPower; }, 0.3));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.0167f)
        << "not the 0.02 s that slow motion scales from";
    EXPECT_TRUE(Log::Contains("SlowMotionDeactive()"));
    EXPECT_TRUE(h.Object("BlinkEffact")->ActiveSelf());
    EXPECT_EQ(Shots(), 0u);

    // Nobody touches the screen from here on.
    ASSERT_TRUE(h.RunUntil([&] { return !manager->BoostPower; }, 30));
    EXPECT_FALSE(kept) << "the first wall a boost bullet reaches breaks";
    EXPECT_EQ(Named("WallBlast"), 1u);
    EXPECT_LE(ic->InterceptionCounter, 49 - 3) << "boost bullets hit the interception meanwhile";
    EXPECT_EQ(gauge->Value(), 0) << "and emptied the gauge";
    // There are more shots than hits on the interception, since at least one bullet went into the
    // wall.
    EXPECT_GT(Shots(), static_cast<size_t>(49 - ic->InterceptionCounter));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    const size_t fired = Shots();
    h.RunFor(1);
    EXPECT_EQ(Shots(), fired) << "the boost is over";
    EXPECT_FALSE(button->ActiveSelf());
}

TEST_F(BallHitTest, AFullGaugeShowsTheBoostButtonAgainAtTheNextInterception) {
    StartRun();
    ClearWalls();
    WaitForCountUp();
    Slider* gauge = Interception()->slider.Get();
    gauge->SetValue(gauge->maxValue);
    SceneObject* button = h.Object("BoostPower_Btn");
    ASSERT_TRUE(button->ActiveSelf());
    // An ordinary interception is wanted here rather than the gift one, and a counter of 1 lets
    // the first bullet break it.
    Interception()->isItLast = false;
    Interception()->InterceptionCounter = 1;
    // The old platform is remembered so that the change of CurratPlatform shows when the next one
    // has taken over.
    Ref<SceneObject> first = manager->CurratPlatform;
    Hold();
    ASSERT_TRUE(h.RunUntil([&] { return !button->ActiveSelf(); }, 2))
        << "breaking the interception hides it";
    EXPECT_EQ(gauge->Value(), gauge->maxValue);
    ASSERT_TRUE(h.RunUntil([&] { return manager->CurratPlatform != first; }, 2));
    h.Release();
    h.RunFor(0.1);
    EXPECT_TRUE(button->ActiveSelf()) << "the next interception starts with the gauge still full";
}

TEST_F(BallHitTest, LeavingTheSceneInSlowMotionPutsTheNormalTimeBack) {
    StartBoostSlowMotion();
    // A failed ASSERT inside the helper returns from the helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(h.TapUi("PauseButton"));
    ASSERT_TRUE(h.TapUi("PauseHomeButton"));
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == "Hub"; }, 5));
    // Time scale and step are global and outlive the scene, so without a reset the hub would go on
    // at half speed.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), Time::kDefaultFixedDelta);
}

TEST_F(BallHitTest, ANormalBulletOnAWallEndsTheRunThroughTheScreenControllerOnce) {
    StartRun();
    WaitForCountUp();
    // The walls are left standing this time, because the run is meant to end on one of them.
    Hold();
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 60))
        << "holding the fire down meets a wall sooner or later";
    EXPECT_FALSE(h.Object("Player")->ActiveSelf());
    EXPECT_TRUE(h.Object("BlinkEffact")->ActiveSelf());
    EXPECT_EQ(Named("PlayerBlast"), 1u);
    auto vib = Vibrator::Requests();
    EXPECT_NE(std::find(vib.begin(), vib.end(), 100), vib.end());
    EXPECT_EQ(LogCount("Retry Button click "), 1);

    // Two more seconds give a second report of the same death time to show up.
    h.RunFor(2);
    EXPECT_EQ(LogCount("Retry Button click "), 1);
    EXPECT_TRUE(h.Object("Over_Panel")->ActiveSelf()) << "no coins: the run-over panel at once";
    EXPECT_FALSE(h.Object("GameOver_Panel")->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(h.engine().FindAllWithTag("Bullet").empty()) << "bullets go once the run is over";
    h.Release();
}

TEST_F(BallHitTest, AHitOnThePlayersBodyEndsTheRunThroughTheScreenControllerOnceToo) {
    StartRun();
    WaitForCountUp();
    std::vector<SceneObject*> walls = ActiveWalls(*Interception());
    ASSERT_FALSE(walls.empty());
    SceneObject* player = h.Object("Player");
    // No shot is fired here: the contact of the body alone must end the run.
    player->SetPosition(walls[0]->Child(0)->Position());  // into a wall's bar
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 0.2));
    EXPECT_FALSE(player->ActiveSelf());
    EXPECT_EQ(Named("PlayerBlast"), 1u);
    EXPECT_EQ(LogCount("Retry Button click "), 1);
    // 0.9 s and then 0.2 s more bracket the one-second delay, so a panel that came early or late
    // fails one of the checks.
    h.RunFor(0.9);
    EXPECT_FALSE(h.Object("GameOver_Panel")->ActiveSelf()) << "the game's panel waits a second";
    h.RunFor(0.2);
    EXPECT_TRUE(h.Object("GameOver_Panel")->ActiveSelf());
    EXPECT_TRUE(h.Object("Over_Panel")->ActiveSelf());
    EXPECT_EQ(LogCount("Retry Button click "), 1);
}

TEST_F(BallHitTest, TheBackKeyQuitsOnTheHomePanelAndRestartsTheRunOtherwise) {
    Input::QueueBack();
    h.Frame();
    EXPECT_TRUE(AppServices::QuitRequested());
    EXPECT_EQ(h.engine().ActiveSceneName(), "BallHit");
    // The quit request stays set until it is cleared, and the second half of the test needs to see
    // that no new one is made.
    AppServices::ClearQuit();

    StartRun();
    // After the reload the fixture's raw `manager` points to a destroyed object, so the Ref and
    // the static Inst are used from here on.
    Ref<GameManager_BallHit> first = manager;
    Input::QueueBack();
    h.Frame();
    h.Frame();
    EXPECT_FALSE(AppServices::QuitRequested());
    EXPECT_EQ(h.engine().ActiveSceneName(), "BallHit");
    EXPECT_FALSE(first) << "the scene was loaded again";
    EXPECT_TRUE(GameManager_BallHit::Inst);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_TRUE(h.Object("Home_Panel")->ActiveSelf());
}

TEST_F(BallHitTest, TheHomePanelButtonsOpenTheStorePages) {
    ASSERT_TRUE(h.TapUi("RateUsButton"));
    ASSERT_TRUE(h.TapUi("MoreGameButton"));
    auto urls = AppServices::OpenedUrls();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0],
              "https://play.google.com/store/apps/details?id=" + AppServices::Identifier());
    EXPECT_EQ(urls[1], UiManager_Ballhit::MoreGamesAddress);
    ASSERT_TRUE(h.TapUi("MainPlayButton"));
    EXPECT_FALSE(h.Object("Home_Panel")->ActiveSelf());
}

TEST_F(BallHitTest, ReviveHidesTheGamesPanelAndWaitsForANewTap) {
    StartRun();
    WaitForCountUp();
    SceneObject* player = h.Object("Player");
    player->SetPosition(ActiveWalls(*Interception())[0]->Child(0)->Position());
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 0.2));
    // The game's panel appears a second after the death, so the wait makes sure there is a panel
    // for the revive to hide.
    h.RunFor(1.1);
    manager->ReviveGame();
    EXPECT_FALSE(h.Object("GameOver_Panel")->ActiveSelf());
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_TRUE(player->ActiveSelf());
}

// The same seed and the same input give the same run, object for object.
std::string ScriptedRun() {
    Harness h(Harness::Options{.scene = "BallHit", .seed = 7});
    h.Tap(540, 1100);
    // A run that ends early stops the input. Whether and when this happens is itself part of what
    // must repeat.
    for (int round = 0; round < 6 && MainGameManager::gameMode == GameMode::Play; ++round) {
        h.Hold(540, 900);
        h.RunFor(1.2);
        h.Release();
        h.RunFor(0.4);
    }
    h.RunFor(1);
    // Coins, mode and the number of vibrations are not in the scene dump, so they are appended and
    // compared along with it.
    return h.engine().DumpScene() + " coins " + std::to_string(Actionmanagment::gm_c) + " mode " +
           std::to_string(static_cast<int>(MainGameManager::gameMode)) + " shots " +
           std::to_string(Vibrator::Requests().size());
}

TEST(BallHitReplay, TheSameSeedAndInputGiveTheSameEndState) {
    Vibrator::Clear();
    const std::string first = ScriptedRun();
    // The vibration record outlives a harness, so without clearing it the second result would
    // include the first run's entries.
    Vibrator::Clear();
    const std::string second = ScriptedRun();
    // Two empty dumps would be equal as well; the minimum length shows that there was a real scene
    // to compare.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace ah::test
