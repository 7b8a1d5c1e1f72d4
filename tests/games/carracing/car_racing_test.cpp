// Car Racing played headless through the whole application on virtual time: the starting tap,
// the speed, enemy and coin chains, steering, the road column, coins, the crash, and pause.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/Actionmanagment.h"
#include "core/GameMode.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/carracing/CarAndCoinGanaratore.h"
#include "games/carracing/CarRacing_PlayerController.h"
#include "games/carracing/Move.h"
#include "games/carracing/PlayerCameraFollow.h"
#include "games/carracing/RoadManag.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/collider2d.h"
#include "platform/ui/text.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// One step of virtual time at 60 frames a second. The tests take it off a duration when a frame
// has already run, and add it to a tolerance where an event can only be noticed at a frame's end.
constexpr float kFrame = 1 / 60.f;

// Counts how often the object it sits on is shown.
class ShowCounter : public SceneComponent {
    AH_COMPONENT(ShowCounter)
public:
    // Shared by every instance and kept for the life of the process, so a test sets it to zero
    // before it counts.
    static inline int shown = 0;
    void OnActivated() override { ++shown; }
};

// Counts lines equal to the whole text, so a trailing space in a message matters, as it does for
// the retry line in the crash test.
int LogCount(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Captured())
        if (l.text == text) ++n;
    return n;
}

// Passing 0 to rfind lets the match begin at the first character alone, which makes this a
// starts-with test.
int LogCountStartingWith(const std::string& prefix) {
    int n = 0;
    for (const LogLine& l : Log::Captured())
        if (l.text.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Degrees about the depth axis, counter-clockwise positive, in (-180, 180].
float SignedZ(const SceneObject& o) {
    // Euler angles past 180 are wrapped to the negative side: 315 becomes -45, while 180 itself
    // stays 180.
    float z = o.EulerAngles().z;
    return z > 180 ? z - 360 : z;
}

// The value the enemy interval holds after `n` decreases, in the game's own arithmetic.
float RateAfter(int n) {
    // Subtracts step by step instead of computing 1 - n * 0.02f, because float rounding adds up.
    // Thirty steps land just above 0.4 and thirty-one near 0.38, and which side of 0.4 a value
    // falls on decides when the interval stops shrinking.
    float r = 1;
    for (int i = 0; i < n; ++i) r -= 0.02f;
    return r;
}

// Notices objects of a tag that were not there the frame before.
class SpawnWatch {
public:
    // Keeps the pointer and not a copy of the text, so the tag has to outlive the watch. The tests
    // pass string literals.
    explicit SpawnWatch(const char* tag) : m_tag(tag) {}
    /// The number of new objects since the last call.
    int Update(Engine& engine) {
        // Everything found by the first call counts as new, so callers make one call and drop its
        // result to set the baseline. Later calls then report just the arrivals.
        int fresh = 0;
        for (SceneObject* o : engine.FindAllWithTag(m_tag)) {
            bool known = false;
            for (const Ref<SceneObject>& r : m_seen) known = known || r.Get() == o;
            if (!known) {
                m_seen.push_back(o);
                ++fresh;
            }
        }
        return fresh;
    }

private:
    const char* m_tag;
    // Grows with each object seen and is not pruned. Refs are held because the watched cars are
    // destroyed during a run, and a Ref turns false once its object is gone.
    std::vector<Ref<SceneObject>> m_seen;
};

class CarRacingPlay : public ::testing::Test {
protected:
    // Each test gets its own application with the car scene loaded, and the fixed seed makes the
    // random spawning repeat from one execution to the next.
    CarRacingPlay() : h(Harness::Options{.scene = "CarRacing", .seed = 1}) {}

    // Looked up on each call instead of stored, as car() is too, so that after the scene is loaded
    // again the helpers reach the new objects and not the old ones.
    CarAndCoinGanaratore* spawner() {
        return h.Object("CarSpawner")->GetComponent<CarAndCoinGanaratore>();
    }
    SceneObject* car() { return h.engine().FindWithTag("Player"); }
    CarRacing_PlayerController* controller() {
        return car()->GetComponent<CarRacing_PlayerController>();
    }
    Camera* camera() { return Camera::Main(); }

    // Leaves out objects already marked for removal, which the tag search can still return until
    // they are really gone.
    size_t Count(const char* tag) {
        size_t n = 0;
        for (SceneObject* o : h.engine().FindAllWithTag(tag))
            if (!o->IsRemovalPending()) ++n;
        return n;
    }
    // The tap that starts the run, at the middle of the screen.
    void StartRun() { h.Tap(540, 960); }
    // No enemy car comes any more, and those already there go.
    void NoEnemies() {
        // Call this after StartRun: the starting tap is what sets the enemy chain going, so a
        // cancel made earlier would have nothing to stop. Cancelling takes care of future cars,
        // and the loop removes the one the tap has already made.
        spawner()->CancelScheduled("GanarteEnamy");
        for (SceneObject* o : h.engine().FindAllWithTag("Enamy")) Destroy(o);
    }
    // The car passes through everything: nothing can end the run.
    void Ghost() { car()->GetComponent<BoxCollider2D>()->SetEnabled(false); }
    // Holds the pointer at world x (at the car's height), as a finger steering.
    void HoldAtWorldX(float x) {
        // The conversion uses the camera and the car's height as they are now. The finger then
        // rests at that screen point until the next call, even while the car drives on.
        Vec3 s = camera()->WorldToScreenPoint({x, car()->Position().y, 0});
        // The first call presses and later ones drag the same finger. LetGo clears the flag, so
        // the call after it presses anew.
        if (m_holding) {
            h.Move(s.x, s.y);
        } else {
            h.Hold(s.x, s.y);
            m_holding = true;
        }
    }
    void LetGo() {
        h.Release();
        m_holding = false;
    }

    Harness h;
    bool m_holding = false;
};

// --- the starting tap -------------------------------------------------------------------------

TEST_F(CarRacingPlay, TheFirstTapStartsTheChainsOnceAndNothingMovesBefore) {
    ASSERT_EQ(h.engine().ActiveSceneName(), "CarRacing");
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(PlayerCameraFollow::Target_pos.Get(), car())
        << "the camera follows the car the spawner placed";
    // Read before the tap, because the tap itself raises the speed by 0.1.
    const float startSpeed = controller()->MoveSpeed;
    const Vec3 startAt = car()->Position();
    EXPECT_EQ(startAt, h.Object("PlayerStartPos")->Position());
    // Two seconds is longer than the one-second step of the speed chain, so a chain that began
    // without a tap would show up here.
    h.RunFor(2);
    EXPECT_EQ(Count("Enamy"), 0u);
    EXPECT_EQ(Count("Junk"), 0u);
    EXPECT_EQ(car()->Position(), startAt) << "the car waits for the tap";
    EXPECT_TRUE(h.Object("TapToStart")->ActiveSelf());

    StartRun();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    // The exact count matters: two lines would mean that the start was handled twice.
    EXPECT_EQ(LogCount("call"), 1);
    EXPECT_FALSE(h.Object("TapToStart")->ActiveSelf());
    EXPECT_EQ(Count("Enamy"), 1u);
    EXPECT_EQ(Count("Junk"), 1u);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, 1);
    // The chains take their first step within the tap: the interval goes from 1 to 0.98, and the
    // speed below rises by 0.1 without waiting a second.
    EXPECT_FLOAT_EQ(spawner()->EnamyRateNow(), 0.98f);
    EXPECT_TRUE(Log::Contains("EnamyRate = 0.98"));
    EXPECT_FLOAT_EQ(controller()->MoveSpeed, startSpeed + 0.1f);
    SceneObject* enemy = h.engine().FindWithTag("Enamy");
    EXPECT_FLOAT_EQ(enemy->GetComponent<Move>()->Speed, 1) << "enemy cars drive up at 1 unit/s";
    // The orthographic size is half the height of the view, so the camera's y plus that size is
    // the top edge of the screen.
    EXPECT_GT(enemy->Position().y, camera()->Object().Position().y + camera()->orthographicSize)
        << "enemy cars appear ahead, out of view";

    // A tap in play does not start anything again.
    StartRun();
    EXPECT_EQ(LogCount("call"), 1);
    EXPECT_FLOAT_EQ(spawner()->EnamyRateNow(), 0.98f);
    EXPECT_FLOAT_EQ(controller()->MoveSpeed, startSpeed + 0.1f);
}

TEST_F(CarRacingPlay, TenSecondsOfPlayMakeTheCarAboutOnePointOneFasterAndItDrivesAtThatSpeed) {
    const float startSpeed = controller()->MoveSpeed;
    StartRun();
    NoEnemies();
    // Ten seconds after the tap's frame (the tap ran its release frame too): the tap's increase
    // and one a second.
    h.RunFor(10 - kFrame);
    // Eleven raises of 0.1, one from the tap and ten from the seconds after it. The small
    // tolerance absorbs the rounding of repeated float additions.
    EXPECT_NEAR(controller()->MoveSpeed, startSpeed + 1.1f, 1e-4);
    const float y0 = car()->Position().y;
    // Half a second fits between two raises, the tenth having just happened and the next being a
    // second away, so the speed is constant and distance is simply speed times time.
    h.RunFor(0.5);
    EXPECT_NEAR(car()->Position().y - y0, controller()->MoveSpeed * 0.5f, 0.05f)
        << "straight up the road at MoveSpeed";
}

TEST_F(CarRacingPlay, TheEnemyIntervalShrinksThirtyOneTimesInFifteenSecondsAndEnemiesKeepToIt) {
    StartRun();
    Ghost();
    const double tapTime = Time::Now();
    double floorTime = 0;
    // The first decrease comes with the tap and thirty more follow in 15 seconds, which is one
    // each half second. The collider is off because enemies must keep coming here without a crash
    // ending the run.
    ASSERT_TRUE(h.RunUntil([&] { return spawner()->EnamyRateNow() < 0.4f; }, 20));
    floorTime = Time::Now() - tapTime;
    EXPECT_NEAR(floorTime, 15, 2 * kFrame);
    EXPECT_FLOAT_EQ(spawner()->EnamyRateNow(), RateAfter(31));
    EXPECT_GT(RateAfter(30), 0.4f) << "the thirtieth decrease still leaves it above the floor";

    // From here on enemy cars come every 0.38 to 0.76 seconds, and the interval stays.
    SpawnWatch watch("Enamy");
    // Marks the cars already on the road as known, so that the first gap is measured between two
    // real arrivals.
    watch.Update(h.engine());
    std::optional<double> last;
    std::vector<double> gaps;
    // With gaps of at most about 0.78 seconds, 15 seconds hold at least 18 of them, comfortably
    // over the 15 asked for below.
    for (int frame = 0; frame < 60 * 15; ++frame) {
        h.Frame();
        if (watch.Update(h.engine()) > 0) {
            // The first arrival has no predecessor and only sets the starting time, which is why
            // the last time is optional.
            if (last) gaps.push_back(Time::Now() - *last);
            last = Time::Now();
        }
    }
    ASSERT_GT(gaps.size(), 15u);
    for (double g : gaps) {
        EXPECT_GE(g, RateAfter(31) - 1e-4);
        // The upper limit is twice the interval plus one frame, because a spawn is seen at the end
        // of the frame in which it falls due: 0.76 + 0.017 is about 0.777 seconds.
        EXPECT_LE(g, 2 * RateAfter(31) + kFrame + 1e-4);
    }
    // Still 31 lines after 15 more seconds, so the decreasing chain has really stopped and is not
    // merely repeating the same value.
    EXPECT_EQ(LogCountStartingWith("EnamyRate = "), 31);
    EXPECT_FLOAT_EQ(spawner()->EnamyRateNow(), RateAfter(31));
}

// --- steering ---------------------------------------------------------------------------------

TEST_F(CarRacingPlay, TheSignOfTheFingersWorldXDecidesTheTiltWhereverTheCarIs) {
    StartRun();
    NoEnemies();
    const float angle = controller()->RotationAngle;
    struct Case {
        float carX, fingerX, tilt;
    };
    // A negative tilt is clockwise and goes with a finger at positive world x. The first two rows
    // put the car on opposite sides of the same finger, so steering relative to the car would fail
    // one of them.
    const Case cases[] = {
        {2.f, 0.4f, -angle},  // right of the middle but left of the car: still clockwise
        {-2.f, 0.4f, -angle},
        {2.f, -0.4f, angle},
        {0.f, -2.5f, angle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("car x " + std::to_string(c.carX) + ", finger x " + std::to_string(c.fingerX));
        // Each case starts from a chosen x and an upright car, so nothing carries over from the
        // previous one. The y is kept, which leaves the camera and the road undisturbed.
        Vec3 p = car()->Position();
        car()->SetPosition({c.carX, p.y, p.z});
        car()->SetRotation(Quat::Identity());
        HoldAtWorldX(c.fingerX);
        const float x0 = car()->Position().x;
        h.Frame();
        // After a single frame the lean has to lie between 5% and 50% of the full angle, which
        // rules out both a delayed reaction and a jump straight to the tilt.
        EXPECT_GT(std::fabs(SignedZ(*car())), 0.05f * angle) << "it starts to lean at once";
        EXPECT_LT(std::fabs(SignedZ(*car())), 0.5f * angle) << "and eases into the tilt";
        // One frame has already run, so the drift is judged a quarter of a second after the press.
        h.RunFor(0.25 - kFrame);
        // Compares two truth values: a negative tilt has to go with a move to larger x, and a
        // positive one with no such move.
        EXPECT_EQ(c.tilt<0, car()->Position().x> x0) << "it drifts the way it leans";
        h.RunFor(0.75);
        EXPECT_NEAR(SignedZ(*car()), c.tilt, 0.5f);
        LetGo();
        h.RunFor(1);
        EXPECT_NEAR(SignedZ(*car()), 0, 0.5f) << "letting go turns it straight";
    }
}

TEST_F(CarRacingPlay, TheRailsKeepTheCarOnTheRoad) {
    StartRun();
    NoEnemies();
    for (float side : {1.f, -1.f}) {
        // The finger is held at 2 units, yet the car has to get beyond 2.1. Only the side of the
        // finger matters, so the car keeps drifting past it until the rail stops it.
        HoldAtWorldX(side * 2);
        for (int frame = 0; frame < 60 * 4; ++frame) {
            h.Frame();
            // Checked on each frame and not just at the end, so that even a brief push through the
            // rail is caught.
            ASSERT_LT(std::fabs(car()->Position().x), 2.75f) << "frame " << frame;
        }
        // Multiplying by the side mirrors the left pass, so one comparison serves both directions.
        EXPECT_GT(side * car()->Position().x, 2.1f) << "it drove all the way to the side";
        LetGo();
    }
}

// --- the road ---------------------------------------------------------------------------------

TEST_F(CarRacingPlay, EachTileJumpsTheColumnsLengthOnceTheCarHasLeftItAndTheRoadCoversTheView) {
    std::vector<SceneObject*> tiles;
    for (int i = 1; i <= 4; ++i) tiles.push_back(h.Object("RoadTile" + std::to_string(i)));
    for (SceneObject* t : tiles) ASSERT_TRUE(t);
    // The jump equals the whole column: four tiles of 8 units make 32, so the rearmost tile lands
    // directly ahead of the front one.
    const Vec3 jump = tiles[0]->GetComponent<RoadManag>()->pos;
    EXPECT_EQ(jump, Vec3(0, 32, 0));

    StartRun();
    NoEnemies();
    ASSERT_TRUE(h.RunUntil([&] { return tiles[0]->Position().y > 0; }, 5));
    EXPECT_FLOAT_EQ(tiles[0]->Position().y, 32);
    EXPECT_FLOAT_EQ(tiles[1]->Position().y, 8) << "only the tile the car left";
    EXPECT_GT(car()->Position().y, 8) << "the car had passed the tile's trigger area";

    // Starts at 1 for the jump just seen. The positions are recorded after it, so the loop does
    // not count it again.
    int jumps = 1;
    std::vector<float> last;
    for (SceneObject* t : tiles) last.push_back(t->Position().y);
    for (int frame = 0; frame < 60 * 25; ++frame) {
        h.Frame();
        const float camY = camera()->Object().Position().y;
        const float half = camera()->orthographicSize;
        // Every row of the view lies on some tile.
        for (float y = camY - half; y <= camY + half; y += 0.5f) {
            bool covered = false;
            // A tile reaches 4 units either way from its centre. The comparison includes 4, so the
            // seam between tiles at 8 and 16 counts as covered at y 12.
            for (SceneObject* t : tiles) covered = covered || std::fabs(t->Position().y - y) <= 4;
            ASSERT_TRUE(covered) << "a gap in the road at y " << y << ", frame " << frame;
        }
        for (size_t i = 0; i < tiles.size(); ++i) {
            const float dy = tiles[i]->Position().y - last[i];
            // A tile stands still between jumps, so an exact comparison with zero is enough to
            // notice one, and a double jump in one frame would show as 64.
            if (dy != 0) {
                EXPECT_FLOAT_EQ(dy, 32);
                ++jumps;
            }
            last[i] = tiles[i]->Position().y;
        }
    }
    EXPECT_GT(jumps, 12) << "the column kept moving ahead";
}

// --- coins and what is left behind --------------------------------------------------------------

TEST_F(CarRacingPlay, ACoinInTheCarsWayCountsPlaysCallAndGoesASecondLater) {
    StartRun();
    NoEnemies();
    // Without this a second coin could reach the car and disturb the exact counts below.
    spawner()->CancelScheduled("GanarteCoin");
    // Held as a Ref because the test goes on asking about the coin after it has been destroyed.
    Ref<SceneObject> coin = h.engine().FindWithTag("Junk");
    ASSERT_TRUE(coin);
    coin->SetPosition(car()->Position() + Vec3(0, 1.5f, 0));
    ASSERT_TRUE(h.RunUntil([] { return Actionmanagment::gm_c == 1; }, 2));
    const double touched = Time::Now();
    EXPECT_EQ(h.Object("RunCoinsText")->GetComponent<Text>()->text, "1");
    auto* anim = coin->GetComponent<Animator>();
    EXPECT_TRUE(anim->GetBool("Call"));
    // The flag is set by the touch itself, but the animator needs a frame to move into the state.
    h.Frame();
    EXPECT_EQ(anim->CurrentState(), "Call");

    // Touched again within its last second, it counts again.
    coin->SetPosition(car()->Position() + Vec3(2, 0, 0));
    // With the coin 2 units to the side the overlap ends, so bringing it back makes a new touch
    // and not a continued one.
    h.RunFor(0.2);
    coin->SetPosition(car()->Position() + Vec3(0, 0.5f, 0));
    h.RunFor(0.1);
    EXPECT_EQ(Actionmanagment::gm_c, 2);

    // The checks at 0.95 and about 1.05 seconds bracket the removal. The second touch came more
    // than 0.2 seconds after the first, so the delay still runs from the first one.
    ASSERT_TRUE(h.RunUntil([&] { return Time::Now() - touched >= 0.95; }, 1));
    EXPECT_TRUE(coin) << "the pick-up plays for a second";
    h.RunFor(0.1);
    EXPECT_FALSE(coin);
    EXPECT_EQ(Actionmanagment::gm_c, 2);
}

TEST_F(CarRacingPlay, CarsAndCoinsLeftBehindAreRemoved) {
    StartRun();
    Ghost();
    size_t most = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        h.Frame();
        // Keeps the highest number alive at one time, since a look at the last frame alone would
        // miss a pile-up cleared later.
        most = std::max(most, Count("Enamy") + Count("Junk"));
    }
    EXPECT_GT(TempData::HowMuchCreated_Data_c, 8);
    EXPECT_LT(most, 30u);
    // The bottom edge of the view. Objects may trail it by up to 3 units before they have to be
    // gone.
    const float bottom = camera()->Object().Position().y - camera()->orthographicSize;
    for (const char* tag : {"Enamy", "Junk"})
        for (SceneObject* o : h.engine().FindAllWithTag(tag))
            EXPECT_GT(o->Position().y, bottom - 3) << tag;
}

// --- the crash --------------------------------------------------------------------------------

TEST_F(CarRacingPlay, ACrashShowsABlastAndEndsTheRunOnceEvenIfItHappensAgain) {
    SceneObject* over = h.Object("Over_Panel");
    over->AddComponent<ShowCounter>();
    // Set to zero after the component is added, so anything counted while attaching it is wiped.
    ShowCounter::shown = 0;
    StartRun();
    // Leaves the tap's own enemy as the only one on the road, so the blasts counted later come
    // from the two hits arranged here.
    spawner()->CancelScheduled("GanarteEnamy");
    Ref<SceneObject> enemy = h.engine().FindWithTag("Enamy");
    ASSERT_TRUE(enemy);
    enemy->SetPosition(car()->Position() + Vec3(0, 2.5f, 0));
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 3));
    Ref<SceneObject> blast = h.engine().Find("Blast");
    ASSERT_TRUE(blast);
    EXPECT_NEAR(blast->Position().x, car()->Position().x, 0.5f);
    EXPECT_GT(blast->Position().y, car()->Position().y) << "at the contact point, ahead of the car";
    EXPECT_LT(blast->Position().y, enemy->Position().y);

    // Everything stands still; a second enemy driven into the car crashes it again.
    const Vec3 carAt = car()->Position(), enemyAt = enemy->Position();
    h.RunFor(0.5);
    EXPECT_NEAR((car()->Position() - carAt).Length(), 0, 0.05f);
    EXPECT_EQ(enemy->Position(), enemyAt);
    // Placed overlapping the car, because with the run over nothing drives and the two would not
    // meet on their own.
    Ref<SceneObject> second =
        Instantiate(spawner()->Enamy_prefabs[0], car()->Position() + Vec3(0.3f, -0.3f, 0));
    h.RunFor(0.5);
    int blasts = 0;
    // Adds the comparison as 0 or 1. The first blast is about a second old here, half its
    // lifetime, so both are still in the scene.
    for (SceneObject* o : h.engine().AllObjects()) blasts += o->Name() == "Blast";
    EXPECT_EQ(blasts, 2) << "the second hit shows its blast too";
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Over);

    // Long enough for both blasts to expire and for the over panel to appear, so a second showing
    // caused by the second crash would be counted too.
    h.RunFor(3);
    EXPECT_FALSE(blast) << "a blast goes after 2 seconds";
    EXPECT_EQ(LogCount("Retry Button click "), 1);
    EXPECT_EQ(ShowCounter::shown, 1);
    EXPECT_TRUE(over->ActiveSelf());
    const int created = TempData::HowMuchCreated_Data_c;
    const size_t enemies = Count("Enamy");
    // The coin chain was not cancelled by the test, so the number of coins made would rise in
    // these six seconds if the chain had outlived the run.
    h.RunFor(6);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, created) << "the chains ended with the run";
    EXPECT_EQ(Count("Enamy"), enemies);
}

TEST_F(CarRacingPlay, PlayAgainStartsAFreshRunThatAnswersItsOwnFirstTapOnce) {
    StartRun();
    spawner()->CancelScheduled("GanarteEnamy");
    Ref<SceneObject> enemy = h.engine().FindWithTag("Enamy");
    enemy->SetPosition(car()->Position() + Vec3(0, 2, 0));
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveInHierarchy(); }, 5));
    ASSERT_TRUE(h.TapUi("NextRunButton"));
    h.RunFor(0.1);
    ASSERT_EQ(h.engine().ActiveSceneName(), "CarRacing");
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_EQ(Count("Enamy"), 0u);
    StartRun();
    // The captured log spans both runs, so two lines mean one per run. A handler left from the
    // first run would add a third.
    EXPECT_EQ(LogCount("call"), 2);
    EXPECT_EQ(Count("Enamy"), 1u) << "no handler of the last run's spawner is left";
    EXPECT_EQ(Count("Junk"), 1u);
    EXPECT_FLOAT_EQ(spawner()->EnamyRateNow(), 0.98f);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, 1);
}

// --- pause ------------------------------------------------------------------------------------

// Each case is a run of its own, from the scene's start.
TEST(CarRacingPause, AfterAPauseLongOrShortEveryChainGoesOnOnce) {
    struct Case {
        // How long the pause lasts, in seconds. Ten seconds outlasts the waiting calls, so the
        // chains end and resuming has to start them again. After 0.3 seconds calls may still be
        // waiting, and resuming must not add a second chain beside them.
        double pause;
        bool chainsEnd;
    };
    for (const Case& c : {Case{10, true}, Case{0.3, false}}) {
        SCOPED_TRACE("a pause of " + std::to_string(c.pause) + " s");
        Harness run(Harness::Options{.scene = "CarRacing", .seed = 7});
        auto* spawn = run.Object("CarSpawner")->GetComponent<CarAndCoinGanaratore>();
        SceneObject* player = run.engine().FindWithTag("Player");
        auto* drive = player->GetComponent<CarRacing_PlayerController>();
        run.Tap(540, 960);
        // Without a collider the car cannot crash, so the run lasts through both halves of the
        // case.
        player->GetComponent<BoxCollider2D>()->SetEnabled(false);
        run.RunFor(2);
        ASSERT_TRUE(run.TapUi("PauseButton"));
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
        const float y = player->Position().y;
        run.RunFor(c.pause);
        EXPECT_EQ(player->Position().y, y) << "the car stands still while paused";
        if (c.chainsEnd) {
            EXPECT_FALSE(spawn->IsScheduled("GanarteEnamy"));
            EXPECT_FALSE(spawn->IsScheduled("GanarteCoin"));
            EXPECT_FALSE(spawn->IsScheduled("DecreseEnamyRate"));
            EXPECT_FALSE(drive->IsScheduled("SpeedIncrese"));
        }
        ASSERT_TRUE(run.TapUi("ResumeButton"));
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);

        // The starting values are read after resuming, so whatever the resume itself changed is
        // not credited to the six seconds that follow.
        const float speed = drive->MoveSpeed;
        const float rate = spawn->EnamyRateNow();
        const int coins = TempData::HowMuchCreated_Data_c;
        SpawnWatch watch("Enamy");
        watch.Update(run.engine());
        int enemies = 0;
        std::optional<double> last;
        // Larger than any gap that fits into the six seconds, so the first measured gap replaces
        // it.
        double shortest = 100;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            run.Frame();
            if (watch.Update(run.engine()) > 0) {
                ++enemies;
                if (last) shortest = std::min(shortest, Time::Now() - *last);
                last = Time::Now();
            }
        }
        EXPECT_GE(enemies, 3) << "enemy cars come again";
        // The interval shrinks as time passes, so its final value is the lowest limit any gap had
        // to respect. Two chains side by side would soon produce a shorter gap.
        EXPECT_GE(shortest, spawn->EnamyRateNow() - 1e-4) << "one enemy chain, not two";
        EXPECT_GT(TempData::HowMuchCreated_Data_c, coins) << "coins come again";
        EXPECT_LT(spawn->EnamyRateNow(), rate) << "the interval shrinks again";
        // Turns the gained speed into a number of 0.1 steps, rounding because float sums are
        // slightly off: a gain of 0.5999 counts as 6. Two chains would give about twelve in six
        // seconds.
        const int raises = static_cast<int>(std::lround((drive->MoveSpeed - speed) / 0.1f));
        EXPECT_GE(raises, 5);
        EXPECT_LE(raises, 6) << "one speed chain, not two";
    }
}

}  // namespace
}  // namespace ah::test

namespace ah::test {
namespace {

// Twelve seconds of weaving from the same seed end in the same scene, object for object.
std::string SeededRunDump() {
    // The harness is local, so each call plays in an application of its own and nothing is shared
    // except the seed and the input.
    Harness run(Harness::Options{.scene = "CarRacing", .seed = 5});
    run.Tap(540, 960);
    for (int i = 0; i < 6; ++i) {
        // Even rounds press on the right half of the screen and odd ones on the left, each for a
        // second with a second's rest.
        run.Hold(i % 2 ? 200.f : 880.f, 600);
        run.RunFor(1);
        run.Release();
        run.RunFor(1);
    }
    return run.engine().DumpScene();
}

TEST(CarRacingSeed, TheSameSeedAndInputGiveTheSameRun) {
    const std::string first = SeededRunDump();
    EXPECT_EQ(first, SeededRunDump());
    // Guards against two dumps that agree because they hold nothing of interest: an enemy car has
    // to be among the objects.
    EXPECT_NE(first.find("EnamyCar"), std::string::npos);
}

TEST(CarRacingFromTheHub, TheHubsButtonOpensARunThatWaitsForItsTap) {
    Harness h(Harness::Options{.scene = "Hub", .seed = 3});
    h.RunFor(0.5);
    ASSERT_TRUE(h.TapUi("CarRacingButton"));
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == "CarRacing"; }, 3));
    h.RunFor(0.2);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    ASSERT_NE(h.engine().FindWithTag("Player"), nullptr);
    h.Tap(540, 960);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    // One enemy shows that the run was started once, by this tap, and that the tap on the hub's
    // button did not count towards it.
    EXPECT_EQ(h.engine().FindAllWithTag("Enamy").size(), 1u);
}

}  // namespace
}  // namespace ah::test
