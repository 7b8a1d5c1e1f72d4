// Avoid Box components: the player, the spawner and its difficulty, falling and freezing, the
// remover and the scrolling background.
#include "core/MoveDowun.h"
#include "games/avoidbox/AvoidBoxCoinsController.h"
#include "games/avoidbox/AvoidBoxEnamyController.h"
#include "games/avoidbox/AvoidBoxPlayerController.h"
#include "games/avoidbox/CallToDestroid.h"
#include "games/avoidbox/EnamyCreatorForAvoidBox.h"
#include "games/avoidbox/MoveBg.h"
#include "games/avoidbox/moveSTarBg.h"
#include "platform/engine/camera.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/render/trail_renderer.h"
#include "tests/core/program_fixture.h"

namespace {

// Gravity is off, so the fall comes from MoveDowun's Speed alone; the freezing test relies on that
// when it expects 3 * 0.5 = 1.5 units in half a second.
ah::ObjectTemplate BoxTemplate() {
    return ah::ObjectTemplate("Box", [](ah::SceneObject& root) {
        root.SetTag("Enamy");
        root.AddComponent<MoveDowun>();
        root.AddComponent<AvoidBoxEnamyController>();
        root.AddComponent<ah::Body2D>()->gravityScale = 0;
        root.AddComponent<ah::BoxCollider2D>();
        root.AddComponent<ah::TrailRenderer>();
        // Glow has to stay the first child: the freezing test reads its trail through Child(0) and
        // expects another time there than on the root.
        ah::CreateObject("Glow", &root)->AddComponent<ah::TrailRenderer>();
    });
}

// With `trigger` false the coin gets a solid collider, which lets one test compare an overlap with
// a hard contact on an otherwise equal object.
ah::ObjectTemplate CoinTemplate(bool trigger = true) {
    return ah::ObjectTemplate("Coin", [trigger](ah::SceneObject& root) {
        root.SetTag("Junk");
        root.AddComponent<MoveDowun>();
        root.AddComponent<AvoidBoxCoinsController>();
        root.AddComponent<ah::Body2D>()->gravityScale = 0;
        root.AddComponent<ah::CircleCollider2D>()->isTrigger = trigger;
    });
}

// Without bodies: many of them cost nothing to step.
ah::ObjectTemplate LightTemplate(const std::string& name, const std::string& tag) {
    // The tag is captured by copy because the builder runs at each instantiation, long after this
    // call has returned.
    return ah::ObjectTemplate(name, [tag](ah::SceneObject& root) {
        root.SetTag(tag);
        root.AddComponent<MoveDowun>();
    });
}

// The raw pointers are filled while LoadAvoidBox builds the scene, so a test must load before it
// touches them. A second load replaces them all, and a pointer copied before it must not be used
// afterwards.
class AvoidBoxTest : public ProgramTest {
protected:
    UiManager* ui = nullptr;
    AvoidBoxPlayerController* player = nullptr;
    EnamyCreatorForAvoidBox* spawner = nullptr;
    ah::Ref<ah::SceneObject> tapToStart;

    /// Camera, controller, run coins, the player at the origin and the spawner at y 6 whose x
    /// range keeps its drops away from the player.
    void LoadAvoidBox(int spawnerOrder = -1, const std::function<void()>& extra = {}) {
        Load(
            [&] {
                ah::SceneObject* cam = ah::CreateObject("Main Camera");
                cam->SetTag("MainCamera");
                cam->SetPosition({0, 0, -10});
                cam->AddComponent<ah::Camera>()->orthographicSize = 5;
                ui = BuildCanvas();
                BuildRunCoins();
                tapToStart = ah::CreateObject("TapToStart");

                ah::SceneObject* p = ah::CreateObject("Player");
                p->SetTag("Player");
                // Picture is the player's child 0, the object that must be hidden once a box ends
                // the run.
                ah::CreateObject("Picture", p);
                p->AddComponent<ah::Body2D>()->gravityScale = 0;
                p->AddComponent<ah::BoxCollider2D>()->size = {0.6f, 0.6f};
                player = p->AddComponent<AvoidBoxPlayerController>();
                player->Min = -2;
                player->Max = 2;
                player->MoveSpeed = 8;
                player->RotationSpeed = 5;
                player->TapToStart = tapToStart;
                // The builder adds nothing, as the tests look the blast up by its name and read
                // its position.
                player->BlastEffact_prefab = ah::ObjectTemplate("Blast", [](ah::SceneObject&) {});

                ah::SceneObject* s = ah::CreateObject("Spawner");
                s->SetPosition({0, 6, 0});
                spawner = s->AddComponent<EnamyCreatorForAvoidBox>();
                // The order decides whether the spawner's frame hook runs before the player's (-1)
                // or after it (10). The tap is handled by the player, so both orders are worth
                // testing.
                spawner->executionOrder = spawnerOrder;
                // The player stays between x -2 and 2, so drops between 10 and 12 cannot reach it
                // and end a run in the middle of a timing test.
                spawner->Min = 10;
                spawner->Max = 12;
                // The gap between spawns is 10 divided by this rate: 10 / 5 = 2 seconds at the
                // start of a run.
                spawner->EnamyGanarateRate = 5;
                // A coin needs a draw from 0 to 9 that is not above this rate. No draw is as low
                // as -1, so every spawn is a box unless a test raises it.
                spawner->CoinsGanarateRate = -1;
                spawner->Enamy_prefab = {BoxTemplate(), BoxTemplate()};
                spawner->Coin_prefab = CoinTemplate();
                // `extra` runs last but still inside the scene's construction, so it can override
                // what was set above, and its objects are there before the first frame.
                if (extra) extra();
            },
            "AvoidBox", 8);
        engine.Frame(kFrame);
    }
    /// Press and release: the tap that starts the run, in one frame of `dt`.
    void Tap(float dt = kFrame) {
        // Both events are queued before the one Frame call, so a tap costs exactly one frame of
        // `dt` and the timing tests can count from there.
        ah::Input::QueuePress({540, 960});
        ah::Input::QueueRelease();
        engine.Frame(dt);
    }
    // Objects that are dead or waiting for their removal are left out, so the result does not
    // depend on when in a frame a destroyed object leaves the list.
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (ah::SceneObject* o : engine.AllObjects())
            if (o->Name() == name && o->IsAlive() && !o->IsRemovalPending()) ++n;
        return n;
    }
};

// --- spawner ------------------------------------------------------------------------------

TEST_F(AvoidBoxTest, AtRateFiveTheFirstObjectComesInTheFirstFrameAfterTwoSecondsOfPlay) {
    // The spawner before the player, as the scene orders them, and after it: the same run.
    for (int spawnerOrder : {-1, 10}) {
        LoadAvoidBox(spawnerOrder);
        EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
        // 20 * 0.25 = 5 seconds pass in Start, more than two spawn gaps, so a timer that already
        // ran before the tap would show up as a box.
        Frames(20, 0.25f);
        EXPECT_EQ(Count("Box"), 0u) << "nothing spawns before the first tap";

        // Steps of 0.25 are exact in binary. Eight of them add up to exactly 2.0, which lets the
        // test tell "more than the gap" from "at least the gap"; steps of 1/60 would blur that.
        Tap(0.25f);
        EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
        EXPECT_FALSE(tapToStart->ActiveSelf());
        EXPECT_TRUE(spawner->IsScheduled("IncreseHardess")) << "order " << spawnerOrder;
        Frames(8, 0.25f);  // 2.0 s of play: not yet more than 10 / 5
        EXPECT_EQ(Count("Box"), 0u) << "order " << spawnerOrder;
        engine.Frame(0.25f);
        EXPECT_EQ(Count("Box"), 1u) << "order " << spawnerOrder;
        // The timer goes back to zero at a spawn and does not carry over the 0.25 s by which it
        // passed the gap.
        EXPECT_FLOAT_EQ(spawner->SecondsSinceSpawn(), 0);
    }
}

// The expected numbers fit a fall speed of 3.0 at the tap that gains 0.1 per second, 3.0 + 20 *
// 0.1 = 5.0, and a rate that gains 1 in 20 seconds. The extra hundredth of a second gets past a
// rise that is due right at 20.
TEST_F(AvoidBoxTest, TwentySecondsAfterTheTapTheRateIsSixAndNewBoxesFallFaster) {
    LoadAvoidBox();
    Tap();
    RunFor(20.01);
    EXPECT_NEAR(spawner->EnamyGanarateRate, 6.0, 1e-4);
    EXPECT_NEAR(spawner->FallSpeed(), 5.0, 1e-4);

    // The gap between two spawns is 10 / 6 seconds now.
    auto boxes = [&] { return Count("Box"); };
    // The first loop only runs up to a spawn, and its frame count is thrown away; the second then
    // measures one whole gap. The limit of 600 frames ends the test if nothing spawns.
    size_t before = boxes();
    int frames = 0;
    while (boxes() == before && frames < 600) engine.Frame(kFrame), ++frames;
    before = boxes();
    frames = 0;
    while (boxes() == before && frames < 600) engine.Frame(kFrame), ++frames;
    // A spawn can only fall on a frame, so the measured gap may be off by a frame or so from 1.667
    // s.
    EXPECT_NEAR(frames * kFrame, 10.0 / 6.0, 2.5 * kFrame);

    // Every new box takes the spawner's speed at its creation.
    std::vector<MoveDowun*> moves = engine.FindAllOfType<MoveDowun>();
    ASSERT_FALSE(moves.empty());
    // The last entry is taken as the newest box. The loop above stopped in the very frame of a
    // spawn, so the spawner's speed has had no time to rise past the one this box was given.
    EXPECT_NEAR(moves.back()->Speed, spawner->FallSpeed(), 1e-4);
}

TEST_F(AvoidBoxTest, CoinsTakeTheSpawnersCurrentSpeedToo) {
    LoadAvoidBox();
    spawner->CoinsGanarateRate = 9;  // every spawn a coin
    Tap();
    // `seen` marks how much of the list has been checked. This needs new coins to be appended at
    // the end and none to vanish, which holds because they fall far away from the player.
    size_t seen = 0;
    std::vector<float> speeds;
    for (int frame = 0; frame < 600; ++frame) {
        const float speed = spawner->FallSpeed();  // a spawn uses the speed it finds
        engine.Frame(kFrame);
        std::vector<MoveDowun*> moves = engine.FindAllOfType<MoveDowun>();
        for (; seen < moves.size(); ++seen) {
            EXPECT_EQ(moves[seen]->Object().Name(), "Coin");
            EXPECT_NEAR(moves[seen]->Speed, speed, 1e-4);
            speeds.push_back(moves[seen]->Speed);
        }
    }
    ASSERT_GE(speeds.size(), 4u);
    // At 0.1 per second a gain of 0.5 takes five seconds, so the first and last coin must lie well
    // apart and cannot share one fixed speed.
    EXPECT_GT(speeds.back(), speeds.front() + 0.5f);
}

TEST_F(AvoidBoxTest, TheDifficultyRisesEvenWhenThePlayerRunsItsFrameHookFirst) {
    LoadAvoidBox(/*spawnerOrder=*/10);
    Tap();
    RunFor(4.01);
    // Two seconds on from here the speed should be 3.4 + 0.2 = 3.6.
    EXPECT_NEAR(spawner->FallSpeed(), 3.4, 1e-4);
    // If this tap scheduled the rise a second time, both schedules would add up and the speed
    // would end near 3.8.
    Tap();  // later taps in play start nothing more
    RunFor(2);
    EXPECT_NEAR(spawner->FallSpeed(), 3.6, 1e-4);
}

TEST_F(AvoidBoxTest, CoinShareFollowsTheDrawOfZeroToNine) {
    struct Case {
        float coinRate;
        double share;
    };
    // Rates 2 and 2.5 both admit the draws 0, 1 and 2, hence 3 in 10. At -0.5 not even a 0 passes,
    // so the rate must not be cut to a whole number first: that would let the 0 through and give a
    // share of 0.1.
    for (Case c : {Case{2, 0.3}, Case{2.5f, 0.3}, Case{-0.5f, 0.0}, Case{9, 1.0}, Case{12, 1.0}}) {
        LoadAvoidBox();
        spawner->CoinsGanarateRate = c.coinRate;
        // 10 / 1000 is 0.01 s, less than a frame, so the timer has run out again every time it is
        // looked at.
        spawner->EnamyGanarateRate = 1000;  // one spawn every frame
        spawner->Enamy_prefab = {LightTemplate("Box", "Enamy")};
        spawner->Coin_prefab = LightTemplate("Coin", "Junk");
        MainGameManager::gameMode = GameMode::Play;
        Frames(800);
        // The counter is static and compared with the coins of this scene alone, so it has to
        // start from zero at each load.
        const double coins = TempData::HowMuchCreated_Data_c;
        const double total = coins + static_cast<double>(Count("Box"));
        EXPECT_EQ(static_cast<double>(Count("Coin")), coins) << "each coin spawn is counted once";
        ASSERT_GT(total, 700);
        // With about 800 draws at a share of 0.3 the standard deviation is sqrt(0.21 / 800),
        // roughly 0.016, so 0.05 leaves room for three of them.
        EXPECT_NEAR(coins / total, c.share, 0.05) << "coin rate " << c.coinRate;
    }
}

TEST_F(AvoidBoxTest, BoxScalesLieBetweenPointOneAndPointFourWithZOne) {
    LoadAvoidBox();
    spawner->EnamyGanarateRate = 1000;
    spawner->Enamy_prefab = {LightTemplate("Box", "Enamy"), LightTemplate("Box", "Enamy")};
    MainGameManager::gameMode = GameMode::Play;
    Frames(300);
    size_t checked = 0;
    // Both start outside the allowed range, on the wrong side, so the first box replaces them.
    float lo = 1, hi = 0;
    for (ah::SceneObject* o : engine.AllObjects()) {
        if (o->Name() != "Box") continue;
        ah::Vec3 s = o->LocalScale();
        // Equal x and y mean one draw serves both axes; two separate draws would stretch the
        // picture.
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.z, 1);
        EXPECT_GE(s.x, 0.1f);
        EXPECT_LE(s.x, 0.4f);
        EXPECT_GE(o->Position().x, 10);
        EXPECT_LE(o->Position().x, 12);
        lo = std::min(lo, s.x);
        hi = std::max(hi, s.x);
        ++checked;
    }
    EXPECT_GT(checked, 250u);
    // These two checks show that the whole range is used. Each asks for a box within 0.02 of one
    // end, a fifteenth of the range, which more than 250 even draws miss with almost no chance.
    EXPECT_LT(lo, 0.12f);
    EXPECT_GT(hi, 0.38f);
}

// --- player -------------------------------------------------------------------------------

TEST_F(AvoidBoxTest, ThePlayerFollowsTheFingerOnlyWithinItsLimitsAndAtAFixedHeight) {
    LoadAvoidBox();
    ah::SceneObject& p = player->Object();
    ah::Input::QueuePress({1080, 1500});  // the starting tap, held at the right edge
    engine.Frame(kFrame);
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    // At speed 8 the way to the limit at 2 takes 0.25 s. After 0.1 s the player must therefore
    // still be on its way, which rules out a jump to the finger.
    RunFor(0.1);
    EXPECT_FLOAT_EQ(p.Position().y, -2.6f);
    EXPECT_GT(p.Position().x, 0);
    EXPECT_LT(p.Position().x, 2);
    RunFor(3);
    EXPECT_FLOAT_EQ(p.Position().x, 2);
    EXPECT_FLOAT_EQ(p.Position().y, -2.6f);

    // The finger goes down as well as left; the unchanged height shows that only its x is
    // followed.
    ah::Input::QueueMove({0, 100});
    RunFor(3);
    EXPECT_FLOAT_EQ(p.Position().x, -2);
    EXPECT_FLOAT_EQ(p.Position().y, -2.6f);

    // While the finger is down the player keeps its tilt.
    p.SetEulerAngles({0, 0, 40});
    RunFor(0.5);
    EXPECT_NEAR(p.EulerAngles().z, 40, 1e-3);

    // Let go: the player turns back upright and stays where it is.
    ah::Input::QueueRelease();
    engine.Frame(kFrame);
    // The frame that handles the release may already turn the player a little, so the tilt is set
    // again and the next step starts from exactly 40 degrees.
    p.SetEulerAngles({0, 0, 40});
    engine.Frame(0.02f);
    float z = p.EulerAngles().z;
    // One short step must turn the player part of the way: less than 40 shows that it turns, more
    // than 30 that it does not snap upright.
    EXPECT_LT(z, 40);
    EXPECT_GT(z, 30);
    RunFor(3);
    z = p.EulerAngles().z;
    // Angles wrap at 360, so a player a hair past upright reads as just under 360 instead of just
    // below 0.
    EXPECT_TRUE(z < 0.5f || z > 359.5f) << z;
    EXPECT_FLOAT_EQ(p.Position().x, -2);
}

TEST_F(AvoidBoxTest, ThePlayerStaysStillOutsidePlay) {
    LoadAvoidBox();
    MainGameManager::gameMode = GameMode::Pause;
    ah::Input::QueuePress({1080, 100});
    RunFor(1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause) << "only a tap in Start starts the run";
    EXPECT_FLOAT_EQ(player->Object().Position().x, 0);
    // Height 0 is where the scene put the player. Even the fixed height of -2.6 is not applied
    // outside Play.
    EXPECT_FLOAT_EQ(player->Object().Position().y, 0);
}

TEST_F(AvoidBoxTest, ABoxEndsTheRunOnceAndShowsTheBlastWhereThePlayerWas) {
    LoadAvoidBox();
    Tap();
    // The box stands far from everything, so physics reports no contact of its own and the hits
    // below are the only ones the player gets.
    ah::SceneObject* box = ah::Instantiate(BoxTemplate(), {20, 20, 0});
    player->Object().SetPosition({1, -2.6f, 0});
    player->OnHitBegin(ah::Hit{box});
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Over);
    EXPECT_FALSE(player->Object().Child(0)->ActiveSelf());
    ah::SceneObject* blast = engine.Find("Blast");
    ASSERT_NE(blast, nullptr);
    EXPECT_FLOAT_EQ(blast->Position().x, 1);
    EXPECT_FLOAT_EQ(blast->Position().y, -2.6f);
    EXPECT_TRUE(ui->RunOverReported());

    // The run is already over, so this hit must change nothing; the single log line below proves
    // that the end was not reported again.
    player->OnHitBegin(ah::Hit{box});  // a second box
    RunFor(1);
    EXPECT_EQ(CountLog("Retry Button click "), 1);
    EXPECT_TRUE(ui->Over_Panel->ActiveSelf()) << "no coins: the run-over panel";
}

TEST_F(AvoidBoxTest, ACoinCountsThroughItsTriggerButNotAsASolidContact) {
    for (bool trigger : {true, false}) {
        LoadAvoidBox();
        Tap();
        // The coin falls 4 * 2 = 8 units during the run, from y 2 down the middle of the screen,
        // where the tap leaves the player, so the two are bound to meet.
        ah::SceneObject* coin = ah::Instantiate(CoinTemplate(trigger), {0, 2, 0});
        // A coin made by hand does not pass through the spawner, which is what gives its own drops
        // their speed.
        coin->GetComponent<MoveDowun>()->Speed = 4;
        // The Ref turns false once the coin is destroyed, whereas the raw pointer would be left
        // dangling.
        ah::Ref<ah::SceneObject> coinRef = coin;
        RunFor(2);
        EXPECT_FALSE(coinRef) << (trigger ? "trigger" : "solid") << ": the coin is gone";
        EXPECT_EQ(Actionmanagment::gm_c, trigger ? 1 : 0) << (trigger ? "trigger" : "solid");
        EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    }
}

// --- falling and freezing -----------------------------------------------------------------

TEST_F(AvoidBoxTest, BoxesAndCoinsFreezeOutsidePlayWithLongTrails) {
    LoadAvoidBox();
    ah::SceneObject* box = ah::Instantiate(BoxTemplate(), {5, 0, 0});
    ah::SceneObject* coin = ah::Instantiate(CoinTemplate(), {6, 0, 0});
    box->GetComponent<MoveDowun>()->Speed = 3;
    coin->GetComponent<MoveDowun>()->Speed = 3;
    struct Case {
        GameMode mode;
        ah::BodyType body;
        float trail, childTrail;
        bool falls;
    };
    // One box and one coin go through all four modes in turn, so Play has to undo the freeze of
    // Start, and Pause has to freeze a body that was just moving.
    const Case cases[] = {{GameMode::Start, ah::BodyType::Static, 1000, 1000, false},
                          {GameMode::Play, ah::BodyType::Dynamic, 0.15f, 0.1f, true},
                          {GameMode::Pause, ah::BodyType::Static, 1000, 1000, false},
                          {GameMode::Over, ah::BodyType::Static, 1000, 1000, false}};
    for (const Case& c : cases) {
        MainGameManager::gameMode = c.mode;
        float y = box->Position().y;
        float coinY = coin->Position().y;
        RunFor(0.5);
        EXPECT_EQ(box->GetComponent<ah::Body2D>()->Type(), c.body);
        EXPECT_EQ(coin->GetComponent<ah::Body2D>()->Type(), c.body);
        EXPECT_FLOAT_EQ(box->GetComponent<ah::TrailRenderer>()->time, c.trail);
        EXPECT_FLOAT_EQ(box->Child(0)->GetComponent<ah::TrailRenderer>()->time, c.childTrail);
        if (c.falls) {
            // The tolerance of 0.06 is the travel of one 0.02 s physics step at speed 3, as half a
            // second may hold a step more or less.
            EXPECT_NEAR(box->Position().y, y - 1.5f, 0.06f);
            EXPECT_NEAR(coin->Position().y, coinY - 1.5f, 0.06f);
        } else {
            EXPECT_FLOAT_EQ(box->Position().y, y);
            EXPECT_FLOAT_EQ(coin->Position().y, coinY);
        }
    }
}

TEST_F(AvoidBoxTest, WhilePausedBoxesHangButTheFallingSpeedKeepsRising) {
    LoadAvoidBox();
    Tap();
    // The first box comes just after two seconds, so 2.5 s leaves at least one hanging in the air
    // to watch.
    RunFor(2.5);
    ASSERT_GE(Count("Box"), 1u);
    ui->PauseBtn_Press();
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
    std::vector<std::pair<ah::Ref<ah::SceneObject>, float>> held;
    for (ah::SceneObject* o : engine.AllObjects())
        if (o->Name() == "Box") held.emplace_back(o, o->Position().y);
    const float speed = spawner->FallSpeed();
    const size_t boxes = Count("Box");
    // Four seconds are twice the gap at the start, enough for a spawner that ignored the pause to
    // drop another box.
    RunFor(4);
    for (auto& [box, y] : held) {
        ASSERT_TRUE(box);
        EXPECT_FLOAT_EQ(box->Position().y, y);
    }
    EXPECT_EQ(Count("Box"), boxes) << "no spawning while paused";
    EXPECT_NEAR(spawner->FallSpeed(), speed + 0.4f, 1e-4);
    ui->ResumeBtn_Press();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(AvoidBoxTest, TheRemoverDestroysWhateverTouchesIt) {
    LoadAvoidBox();
    auto* remover = ah::CreateObject("Remover")->AddComponent<CallToDestroid>();
    ah::Ref<ah::SceneObject> a = ah::CreateObject("A");
    ah::Ref<ah::SceneObject> b = ah::CreateObject("B");
    // The hooks are called directly, without colliders: one for an overlap and one for a solid
    // contact. Both have to destroy the other object, and the result is read after a frame has
    // carried the removals out.
    remover->OnOverlapBegin(*a);
    remover->OnHitBegin(ah::Hit{b.Get()});
    engine.Frame(kFrame);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

// --- background ---------------------------------------------------------------------------

template <class Tile>
class BackgroundTest : public AvoidBoxTest {};
using TileTypes = ::testing::Types<MoveBg, moveSTarBg>;
// Both tile classes offer the same fields and a static LastPos, so one test body covers them, and
// a change to either is held to the same rules.
TYPED_TEST_SUITE(BackgroundTest, TileTypes);

TYPED_TEST(BackgroundTest, TilesScrollOnlyInPlayAndWrapToTheTopOfTheirChain) {
    std::vector<ah::Ref<ah::SceneObject>> tiles;
    // `this->` is needed because the base class depends on the type parameter, and the compiler
    // does not look up plain names in such a base.
    this->LoadAvoidBox(-1, [&] {
        for (int i = 0; i < 3; ++i) {
            ah::SceneObject* t = ah::CreateObject("Tile" + std::to_string(i));
            t->SetPosition({0, 12.45f * static_cast<float>(i), 1});
            auto* tile = t->AddComponent<TypeParam>();
            tile->Speed = 5;
            tile->min = -12.45f;
            // Only the highest tile, at 24.9, is marked, and LastPos has to point to it once the
            // scene is loaded.
            tile->thisislast = i == 2;
            tiles.push_back(t);
        }
    });
    EXPECT_EQ(TypeParam::LastPos.Get(), tiles[2].Get());
    this->RunFor(1);
    EXPECT_FLOAT_EQ(tiles[0]->Position().y, 0) << "still before the first tap";

    MainGameManager::gameMode = GameMode::Play;
    this->RunFor(1);
    EXPECT_NEAR(tiles[0]->Position().y, -5, 0.01);
    // The tiles have then travelled 5 * 11 = 55 units. One of them wraps every 12.45, so there
    // were four wraps and each tile went up at least once.
    this->RunFor(10);  // the chain wraps several times
    std::vector<float> ys;
    for (auto& t : tiles) {
        ys.push_back(t->Position().y);
        // A tile is moved up only after it has passed the limit, so it may be seen a little below
        // it; one step is 5 * 0.02 = 0.1.
        EXPECT_GE(t->Position().y, -12.45f - 0.2f);
        EXPECT_FLOAT_EQ(t->Position().z, 1);
    }
    std::sort(ys.begin(), ys.end());
    // Exact, or one step's travel more when the top tile had not yet moved in that step.
    EXPECT_NEAR(ys[1] - ys[0], 12.45f, 5 * 0.02f + 0.01f);
    EXPECT_NEAR(ys[2] - ys[1], 12.45f, 5 * 0.02f + 0.01f);
    // Each wrap must hand LastPos on to the tile that went up, or the next one would be placed on
    // top of the wrong tile.
    EXPECT_FLOAT_EQ(TypeParam::LastPos->Position().y, ys[2]);
}

TEST_F(AvoidBoxTest, TheTwoBackgroundChainsKeepTheirOwnTopTile) {
    ah::Ref<ah::SceneObject> bg, stars;
    LoadAvoidBox(-1, [&] {
        bg = ah::CreateObject("Bg");
        bg->AddComponent<MoveBg>()->thisislast = true;
        stars = ah::CreateObject("Stars");
        stars->AddComponent<moveSTarBg>()->thisislast = true;
    });
    // If the two classes shared one LastPos, the tile that started last would win and one of these
    // checks would fail.
    EXPECT_EQ(MoveBg::LastPos.Get(), bg.Get());
    EXPECT_EQ(moveSTarBg::LastPos.Get(), stars.Get());

    // The next scene lacks its top tile: the stale one is dead, so the chain does not wrap.
    ah::Ref<ah::SceneObject> orphan;
    LoadAvoidBox(-1, [&] {
        orphan = ah::CreateObject("Orphan");
        auto* tile = orphan->AddComponent<MoveBg>();
        tile->Speed = 5;
        // With the limit at its starting height the tile is past it after the first step and asks
        // for a top tile in every step from then on.
        tile->min = 0;
    });
    MainGameManager::gameMode = GameMode::Play;
    RunFor(1);
    EXPECT_LT(orphan->Position().y, 0);
    // The tile is below its limit for a whole second, yet the message may appear just once and not
    // flood the log.
    EXPECT_EQ(CountLog("MoveBg on \"Orphan\": no top tile to wrap to"), 1);
}

}  // namespace
