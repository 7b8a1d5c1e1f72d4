// Two Cars played headless through the whole application: the start, lane switching, pickups,
// the ways a run ends, the difficulty ramp and the spawn chains across a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Actionmanagment.h"
#include "core/GameMode.h"
#include "core/MainGameManager.h"
#include "core/MoveDowun.h"
#include "core/TempData.h"
#include "games/twocars/TwoCar_BlueCarManager.h"
#include "games/twocars/TwoCar_GameManager.h"
#include "games/twocars/TwoCar_RedCarManager.h"
#include "games/twocars/TwoCars_EnamyAndCoinsGanarete.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/ui/text.h"
#include "tests/support/harness.h"
#include "tests/support/show_counter.h"

namespace ah::test {
namespace {

constexpr float kInner = 0.703f, kOuter = 2.109f;  // the scene's lane centres, |x|
constexpr float kCarY = -3.2f;
constexpr float kBottomLineY = -4.6f;
const char* const kFallingTags[] = {"RR", "RS", "BR", "BS", "Junk"};

int CountLog(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Captured())
        if (l.text == text) ++n;
    return n;
}

// One object the spawner created: when, where, what, and how fast it was sent down.
struct Spawn {
    double time;
    float x;
    std::string tag;
    float speed;
    bool operator==(const Spawn&) const = default;
};

std::vector<SceneObject*> Falling(Harness& h) {
    std::vector<SceneObject*> out;
    for (const char* tag : kFallingTags)
        for (SceneObject* o : h.engine().FindAllWithTag(tag))
            if (!o->IsRemovalPending()) out.push_back(o);
    return out;
}

// Runs while noting every new falling object and removing it at once, so the run lives on.
void RunClearing(Harness& h, double seconds, std::vector<Spawn>& seen) {
    double elapsed = 0;
    while (elapsed + 1e-9 < seconds) {
        h.Frame();
        elapsed += 1.0 / 60;
        for (SceneObject* o : Falling(h)) {
            auto* move = o->GetComponent<MoveDowun>();
            seen.push_back({Time::Now(), o->Position().x, o->Tag(), move ? move->Speed : -1});
            Destroy(o);
        }
    }
}

class TwoCarsPlay : public ::testing::Test {
protected:
    TwoCarsPlay() : h(Harness::Options{.scene = "TwoCars", .seed = 1}) {}

    TwoCars_EnamyAndCoinsGanarete* spawner() {
        return h.Object("TwoCarsSpawner")->GetComponent<TwoCars_EnamyAndCoinsGanarete>();
    }
    TwoCar_RedCarManager* red() { return h.Object("RedCar")->GetComponent<TwoCar_RedCarManager>(); }
    TwoCar_BlueCarManager* blue() {
        return h.Object("BlueCar")->GetComponent<TwoCar_BlueCarManager>();
    }
    Animator* animatorOf(const char* car) { return h.Object(car)->GetComponent<Animator>(); }
    float carX(const char* car) { return h.Object(car)->Position().x; }

    std::vector<SceneObject*> Falling() { return ah::test::Falling(h); }
    void ClearFalling() {
        for (SceneObject* o : Falling()) Destroy(o);
    }
    void RunClearing(double seconds, std::vector<Spawn>& seen) {
        ah::test::RunClearing(h, seconds, seen);
    }

    // A piece of the scene's own kinds, by template name, placed at `at`, falling at `speed`.
    SceneObject* Place(const std::string& templateName, Vec3 at, float speed = 5) {
        for (auto* list : {&spawner()->RedObj_Templates, &spawner()->BlueObj_Templates})
            for (const ObjectTemplate& t : *list)
                if (t.Name() == templateName) {
                    SceneObject* o = Instantiate(t, at);
                    o->GetComponent<MoveDowun>()->Speed = speed;
                    return o;
                }
        ADD_FAILURE() << "no template " << templateName;
        return nullptr;
    }

    void StartRun() {
        h.Tap(540, 1200);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
        ClearFalling();
    }

    Harness h;
};

TEST_F(TwoCarsPlay, TheFirstTapOnlyStartsTheRun) {
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_TRUE(h.Object("TapToStart")->ActiveSelf());
    EXPECT_FALSE(h.Object("Cloud_L")->ActiveSelf());
    EXPECT_FALSE(h.Object("Cloud_R")->ActiveSelf());
    h.RunFor(1);
    EXPECT_TRUE(Falling().empty()) << "nothing spawns before the first tap";
    EXPECT_NEAR(carX("RedCar"), -kOuter, 1e-4);
    EXPECT_NEAR(carX("BlueCar"), kOuter, 1e-4);

    // The right half: it would flip the blue car in play. With one-second physics steps the tap's
    // frame runs no step, and the press is seen only by the frame hooks.
    Time::SetFixedDeltaTime(1);
    h.Tap(900, 700);
    Time::SetFixedDeltaTime(Time::kDefaultFixedDelta);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_EQ(CountLog("call"), 1);
    EXPECT_FALSE(h.Object("TapToStart")->ActiveSelf());
    EXPECT_TRUE(h.Object("Cloud_L")->ActiveSelf());
    EXPECT_TRUE(h.Object("Cloud_R")->ActiveSelf());
    // One object in each half at once, and the ramp's first step.
    std::vector<SceneObject*> first = Falling();
    ASSERT_EQ(first.size(), 2u);
    std::sort(first.begin(), first.end(),
              [](auto* a, auto* b) { return a->Position().x < b->Position().x; });
    EXPECT_LT(first[0]->Position().x, 0);
    EXPECT_TRUE(first[0]->CompareTag("RR") || first[0]->CompareTag("RS") ||
                first[0]->CompareTag("Junk"));
    EXPECT_GT(first[1]->Position().x, 0);
    EXPECT_TRUE(first[1]->CompareTag("BR") || first[1]->CompareTag("BS") ||
                first[1]->CompareTag("Junk"));
    int coins = 0;
    for (SceneObject* o : first) coins += o->CompareTag("Junk");
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, coins);
    EXPECT_FLOAT_EQ(first[0]->GetComponent<MoveDowun>()->Speed, 5);
    EXPECT_EQ(CountLog("EnamyRate = 0.98"), 1);

    h.RunFor(0.5);
    EXPECT_FALSE(blue()->Flag());
    EXPECT_FALSE(red()->Flag());
    EXPECT_NEAR(carX("BlueCar"), kOuter, 1e-4) << "the starting tap moves no car";
    EXPECT_LT(first[0]->Position().y, 6.2f - 2) << "objects fall in play";
}

TEST_F(TwoCarsPlay, ATapOnAHalfFlipsOnlyThatHalfsCar) {
    StartRun();
    struct Case {
        float pixelX;
        bool redFlips, blueFlips;
    };
    // 540 is the exact middle of the screen (world x 0): neither car.
    const Case cases[] = {{900, false, true},  {180, true, false}, {540, false, false},
                          {1079, false, true}, {1, true, false},   {560, false, true}};
    bool redFlag = false, blueFlag = false;
    for (const Case& c : cases) {
        ClearFalling();
        h.Tap(c.pixelX, 900);
        h.RunFor(0.3);
        redFlag ^= c.redFlips;
        blueFlag ^= c.blueFlips;
        EXPECT_EQ(red()->Flag(), redFlag) << "tap at " << c.pixelX;
        EXPECT_EQ(blue()->Flag(), blueFlag) << "tap at " << c.pixelX;
        EXPECT_NEAR(carX("RedCar"), redFlag ? -kInner : -kOuter, 1e-3) << "tap at " << c.pixelX;
        EXPECT_NEAR(carX("BlueCar"), blueFlag ? kInner : kOuter, 1e-3) << "tap at " << c.pixelX;
        // Until its first flip a car stays where the scene put it, in no state.
        for (auto [car, manager] :
             {std::pair<const char*, TwoCar_CarManager*>{"RedCar", red()}, {"BlueCar", blue()}}) {
            const std::string& state = animatorOf(car)->CurrentState();
            if (!state.empty() || manager->Flag()) {
                EXPECT_EQ(state, manager->LaneState()) << car;
            }
        }
    }
    EXPECT_STREQ(red()->LaneState(), "MoveRedCar_RightToLeft");
    EXPECT_STREQ(blue()->LaneState(), "MoveBlueCar_RightToLeft");

    // The pause and resume buttons sit in the halves too; pressing them moves no car.
    ClearFalling();
    ASSERT_TRUE(h.TapUi("PauseButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_EQ(red()->Flag(), redFlag);
    EXPECT_EQ(blue()->Flag(), blueFlag);
}

TEST_F(TwoCarsPlay, TapsOutsidePlayFlipNoCarAndTheCloudsShowOnlyInPlay) {
    StartRun();
    ASSERT_TRUE(h.TapUi("PauseButton"));
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
    for (float x : {180.f, 900.f}) {
        h.Tap(x, 1500);  // on the dimmed pause panel, away from its buttons
        h.RunFor(0.3);
    }
    EXPECT_FALSE(h.Object("Cloud_L")->ActiveSelf());
    EXPECT_FALSE(h.Object("Cloud_R")->ActiveSelf());
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    h.RunFor(0.3);
    EXPECT_FALSE(red()->Flag());
    EXPECT_FALSE(blue()->Flag());
    EXPECT_NEAR(carX("RedCar"), -kOuter, 1e-3);
    EXPECT_NEAR(carX("BlueCar"), kOuter, 1e-3);
    EXPECT_TRUE(h.Object("Cloud_L")->ActiveSelf());

    ClearFalling();
    Place("RedObstacle", {-kOuter, kCarY, 0});
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 0.1));
    h.Tap(900, 1500);
    h.RunFor(0.3);
    EXPECT_FALSE(blue()->Flag()) << "a tap after the run is over";
    EXPECT_NEAR(carX("BlueCar"), kOuter, 1e-3);
    EXPECT_FALSE(h.Object("Cloud_R")->ActiveSelf());
}

TEST_F(TwoCarsPlay, EachTapFlipsOnceWhateverTheNumberOfPhysicsStepsInItsFrame) {
    StartRun();
    // 0.1 s steps: most 1/60-s frames run none; 0.004 s steps: every frame runs four or more.
    for (float step : {0.1f, 0.004f}) {
        Time::SetFixedDeltaTime(step);
        bool flag = blue()->Flag();
        for (int tap = 0; tap < 7; ++tap) {
            ClearFalling();
            h.Tap(900, 900);
            flag = !flag;
            EXPECT_EQ(blue()->Flag(), flag) << "step " << step << ", tap " << tap;
        }
    }
    Time::SetFixedDeltaTime(Time::kDefaultFixedDelta);
}

TEST_F(TwoCarsPlay, ACoinPaysOneAndGoesAfterOneSecondACollectedTargetPaysNothingAndGoesAtOnce) {
    StartRun();
    // Slow, so that it is still above the remover when its second is up.
    Ref<SceneObject> coin = Place("Coin", {-kOuter, kCarY + 1.0f, 0}, 2);
    ASSERT_TRUE(h.RunUntil([] { return Actionmanagment::gm_c > 0; }, 1));
    const double pickedAt = Time::Now();
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    EXPECT_EQ(h.Object("RunCoinsText")->GetComponent<Text>()->text, "1");
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->GetComponent<Animator>()->GetBool("Call"));
    // A second touch while it fades pays nothing more.
    red()->OnOverlapBegin(*coin);
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    ASSERT_TRUE(h.RunUntil([&] { return !coin; }, 2));
    EXPECT_NEAR(Time::Now() - pickedAt, 1.0, 2.0 / 60);
    EXPECT_EQ(Actionmanagment::gm_c, 1);

    Ref<SceneObject> target = Place("BlueTarget", {kOuter, kCarY + 1.4f, 0});
    ASSERT_TRUE(h.RunUntil([&] { return !target; }, 1));
    EXPECT_EQ(Actionmanagment::gm_c, 1) << "a target pays nothing";
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);

    // The other colour is no business of a car: a blue obstacle runs through the red car, past
    // the bottom line, and the remover below the screen takes it.
    Ref<SceneObject> stranger = Place("BlueObstacle", {-kOuter, kCarY + 1.4f, 0});
    h.RunFor(0.6);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    ASSERT_TRUE(stranger);
    EXPECT_LT(stranger->Position().y, kBottomLineY);
    ASSERT_TRUE(h.RunUntil([&] { return !stranger; }, 2));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(TwoCarsPlay, ATargetThatGetsPastItsCarEndsTheRunAtTheBottomLine) {
    StartRun();
    // The red car keeps to its outer lane; the target comes down the inner one.
    Place("RedTarget", {-kInner, kCarY + 1.4f, 0});
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 2));
    EXPECT_EQ(CountLog("RedTarget"), 1) << "the bottom line logs what touched it";
    EXPECT_EQ(CountLog("Retry Button click "), 1);
    EXPECT_TRUE(animatorOf("RedCar")->Enabled()) << "no car touched an obstacle";
    EXPECT_FALSE(h.Object("Cloud_L")->ActiveSelf());
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 2))
        << "no coins: the run-over panel";

    // Play again: a fresh run that waits for its tap, with no chain of the old one left.
    ASSERT_TRUE(h.TapUi("NextRunButton"));
    h.RunFor(0.1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_TRUE(h.Object("TapToStart")->ActiveSelf());
    h.RunFor(3);
    EXPECT_TRUE(Falling().empty());
    EXPECT_FLOAT_EQ(spawner()->FallSpeed(), 5);
}

TEST_F(TwoCarsPlay, AnObstacleEndsTheRunAndStopsItsCarWhereItIs) {
    StartRun();
    h.Tap(180, 900);  // the red car sets off for its inner lane
    const float x = carX("RedCar");
    ASSERT_GT(x, -kOuter + 0.05f);
    ASSERT_LT(x, -kInner - 0.05f);
    Place("RedObstacle", {x, kCarY, 0});
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 0.1));
    EXPECT_FALSE(animatorOf("RedCar")->Enabled());
    EXPECT_TRUE(animatorOf("BlueCar")->Enabled());
    const float stoppedAt = carX("RedCar");
    h.RunFor(1);
    EXPECT_FLOAT_EQ(carX("RedCar"), stoppedAt);
    EXPECT_GT(stoppedAt, -kOuter + 0.05f) << "half-way between the lanes";
    EXPECT_LT(stoppedAt, -kInner - 0.05f);
    EXPECT_EQ(CountLog("Retry Button click "), 1);
}

TEST_F(TwoCarsPlay, ASolidEnemyEndsTheRunThroughTheManager) {
    StartRun();
    SceneObject* enemy = CreateObject("Enemy");
    enemy->SetTag("Enamy");
    // On the layer of the falling pieces, which is the one that meets the cars.
    SceneObject* probe = Place("BlueTarget", {50, 50, 0});
    enemy->SetLayer(probe->Layer());
    Destroy(probe);
    enemy->SetPosition({kOuter, kCarY + 0.3f, 0});
    enemy->AddComponent<Body2D>()->gravityScale = 0;
    enemy->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    h.RunFor(0.1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Over);
    EXPECT_EQ(CountLog("Retry Button click "), 1);
}

TEST_F(TwoCarsPlay, SeveralGameOverTriggersInOneStepEndTheRunOnce) {
    SceneObject* over = h.Object("Over_Panel");
    over->AddComponent<ShowCounter>();
    ShowCounter::shown = 0;
    StartRun();
    // Both cars on their obstacles and a missed target on the bottom line, all in the next step.
    Place("RedObstacle", {-kOuter, kCarY, 0});
    Place("BlueObstacle", {kOuter, kCarY, 0});
    Place("BlueTarget", {kInner, kBottomLineY, 0});
    // A 1/60-s frame runs at most one physics step: the frame of the first one.
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 0.1));
    EXPECT_FALSE(animatorOf("RedCar")->Enabled());
    EXPECT_FALSE(animatorOf("BlueCar")->Enabled());
    EXPECT_EQ(CountLog("BlueTarget"), 1);
    h.RunFor(3);
    EXPECT_EQ(CountLog("Retry Button click "), 1);
    EXPECT_EQ(ShowCounter::shown, 1);
    EXPECT_TRUE(over->ActiveSelf());
}

TEST_F(TwoCarsPlay,
       AfterThirtySecondsSpawnsComeEveryPointFourEightToPointNineSixSecondsAtSpeedEight) {
    StartRun();
    std::vector<Spawn> seen;
    const double start = Time::Now();
    RunClearing(29.9, seen);
    EXPECT_NEAR(spawner()->FallSpeed(), 8.0f, 1e-3) << "5 + 30 × 0.1";
    EXPECT_NEAR(spawner()->SpawnRate(), 0.48f, 1e-3);
    RunClearing(10, seen);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);

    for (bool redHalf : {true, false}) {
        std::vector<double> times;
        for (const Spawn& s : seen) {
            if ((s.x < 0) != redHalf) continue;
            const double t = s.time - start;
            if (t > 29.05 && t < 29.9) {
                EXPECT_NEAR(s.speed, 8.0f, 1e-3) << "spawned at " << t;
            }
            if (t > 27) times.push_back(t);
        }
        ASSERT_GT(times.size(), 10u);
        double shortest = 10, longest = 0;
        for (size_t i = 1; i < times.size(); ++i) {
            const double gap = times[i] - times[i - 1];
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
        }
        // Calls run at frame steps: a delay ends up to one frame late.
        EXPECT_GE(shortest, 0.48 - 1e-3);
        EXPECT_LE(longest, 0.96 + 1.0 / 60 + 1e-3);
        EXPECT_LT(shortest, 0.6) << "the draws spread over the range";
        EXPECT_GT(longest, 0.84);
    }
}

TEST_F(TwoCarsPlay, ResumingAfterALongPauseSpawnsAgain) {
    StartRun();
    std::vector<Spawn> seen;
    RunClearing(0.5, seen);
    ASSERT_TRUE(h.TapUi("PauseButton"));
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
    h.RunFor(5);  // every pending call comes due in the pause and re-arms nothing
    EXPECT_FALSE(spawner()->IsScheduled("CreateRedObj"));
    EXPECT_FALSE(spawner()->IsScheduled("CreateBlueObj"));
    EXPECT_FALSE(spawner()->IsScheduled("DecreseEnamyRate"));
    const float speed = spawner()->FallSpeed();
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);

    seen.clear();
    RunClearing(5, seen);
    int redHalf = 0, blueHalf = 0;
    for (const Spawn& s : seen) (s.x < 0 ? redHalf : blueHalf)++;
    EXPECT_GE(redHalf, 3);
    EXPECT_GE(blueHalf, 3);
    EXPECT_NEAR(spawner()->FallSpeed(), speed + 0.4f, 0.11f) << "the ramp goes on too";
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(TwoCarsPlay, AHalfWithNoTemplatesIsReportedOnceAndTheOtherHalfPlaysOn) {
    spawner()->RedObj_Templates.clear();
    StartRun();
    std::vector<Spawn> seen;
    RunClearing(4, seen);
    ASSERT_FALSE(seen.empty());
    for (const Spawn& s : seen) EXPECT_GT(s.x, 0);
    int errors = 0;
    for (const LogLine& l : Log::Captured()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(TwoCarsPlay, ACarefulPlayerLastsAMinuteAndCollectsCoins) {
    StartRun();
    // Each car heads for the lane of the nearest piece still ahead of it, unless that is an
    // obstacle; one tap at a time, as with one finger.
    auto nextPiece = [&](bool redHalf) {
        SceneObject* next = nullptr;
        for (SceneObject* o : Falling()) {
            if ((o->Position().x < 0) != redHalf || o->Position().y < kCarY - 0.7f) continue;
            if (o->CompareTag("Junk") && o->GetComponent<Animator>()->GetBool("Call")) continue;
            if (!next || o->Position().y < next->Position().y) next = o;
        }
        return next;
    };
    const double start = Time::Now();
    while (MainGameManager::gameMode == GameMode::Play && Time::Now() - start < 60) {
        bool tapped = false;
        for (bool redHalf : {true, false}) {
            SceneObject* next = nextPiece(redHalf);
            if (!next || tapped) continue;
            TwoCar_CarManager* car = redHalf ? static_cast<TwoCar_CarManager*>(red()) : blue();
            const bool pieceInner = std::fabs(next->Position().x) < (kInner + kOuter) / 2;
            const bool avoid = next->CompareTag("RS") || next->CompareTag("BS");
            if (car->Flag() != (pieceInner != avoid)) {
                h.Tap(redHalf ? 100 : 980, 900);
                tapped = true;
            }
        }
        if (!tapped) h.Frame();
    }
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play)
        << "ended after " << Time::Now() - start << " s";
    EXPECT_GT(Actionmanagment::gm_c, 10);
    EXPECT_EQ(CountLog("<color=Yellow>Call</color>"), Actionmanagment::gm_c);
    EXPECT_GE(TempData::HowMuchCreated_Data_c, Actionmanagment::gm_c);
}

TEST(TwoCarsRun, TheHubsButtonOpensTheGame) {
    Harness h;
    ASSERT_EQ(h.engine().ActiveSceneName(), "Hub");
    ASSERT_TRUE(h.TapUi("TwoCarsButton"));
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == "TwoCars"; }, 3));
    h.RunFor(0.1);
    EXPECT_EQ(h.engine().ActiveSceneIndex(), 9);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    h.Tap(540, 1200);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST(TwoCarsRun, EveryScreenShowsTheWholeRoadWidthAndTheCarsKeepTheirPlace) {
    struct Case {
        int height;
        float size;
    };
    for (Case c : {Case{1920, 5}, Case{2340, 5 * 2340 / 1920.f}, Case{2400, 6.25f}}) {
        SCOPED_TRACE(std::to_string(c.height) + " pixels high");
        Harness h(Harness::Options{.scene = "TwoCars", .height = c.height});
        Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4);
        EXPECT_NEAR(camera->HalfWidth(), 5 * 9 / 16.f, 1e-4) << "the same width of road";
        // The cars keep their distance from the bottom edge; pieces start out of view.
        EXPECT_NEAR(camera->Object().Position().y - camera->orthographicSize, -5, 1e-4);
        for (const char* car : {"RedCar", "BlueCar"}) {
            const Vec3 s = camera->WorldToScreenPoint(h.Object(car)->Position());
            EXPECT_GT(s.x, 0);
            EXPECT_LT(s.x, 1080);
        }
        EXPECT_GT(h.Object("RedSpawnOuter")->Position().y,
                  camera->Object().Position().y + camera->orthographicSize);
    }
}

TEST(TwoCarsRun, TheSameSeedGivesTheSameRun) {
    auto record = [](uint32_t seed) {
        Harness h(Harness::Options{.scene = "TwoCars", .seed = seed});
        h.Tap(540, 1200);
        const double t0 = Time::Now() - 1.0 / 60;  // the objects of the tap frame came first
        std::vector<Spawn> seen;
        for (SceneObject* o : Falling(h)) {
            seen.push_back({0, o->Position().x, o->Tag(), o->GetComponent<MoveDowun>()->Speed});
            Destroy(o);
        }
        RunClearing(h, 8, seen);
        for (Spawn& s : seen)
            if (s.time > 0) s.time -= t0;
        return seen;
    };
    const std::vector<Spawn> first = record(7);
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(record(7), first);
    EXPECT_NE(record(8), first);
}

TEST_F(TwoCarsPlay, TheLaneDashesScrollAtTheCurrentFallingSpeedOnlyInPlay) {
    SceneObject* line = h.Object("RedLaneLine");
    ASSERT_TRUE(line);
    const float home = line->Position().y;
    constexpr float kSpacing = 1.1f;  // from one dash to the next
    h.RunFor(0.5);
    EXPECT_FLOAT_EQ(line->Position().y, home) << "still before the first tap";

    StartRun();
    const float startSpeed = spawner()->FallSpeed();
    float travelled = 0;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s: the ramp raises the speed twice
        ClearFalling();
        const float speed = spawner()->FallSpeed();
        const float before = line->Position().y;
        h.Frame();
        const float after = line->Position().y;
        ASSERT_LE(after, home + 1e-4f);
        ASSERT_GT(after, home - kSpacing - 1e-4f) << "the line wraps by one spacing";
        float step = before - after;
        if (step < 0) step += kSpacing;  // it wrapped
        ASSERT_NEAR(step, speed / 60, 1e-3) << "frame " << frame;
        travelled += step;
    }
    EXPECT_GT(spawner()->FallSpeed(), startSpeed + 0.15f);
    EXPECT_GT(travelled, 5 * kSpacing);

    ASSERT_TRUE(h.TapUi("PauseButton"));
    const float paused = line->Position().y;
    h.RunFor(0.5);
    EXPECT_FLOAT_EQ(line->Position().y, paused);
    EXPECT_FLOAT_EQ(h.Object("BlueLaneLine")->Position().y, paused);
}

}  // namespace
}  // namespace ah::test
