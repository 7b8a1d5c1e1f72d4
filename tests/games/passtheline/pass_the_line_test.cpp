// Pass The Line played headless through the whole application: the course at the start, the
// first tap, side changes, what each touch does, coins, the end of a run, pauses, the course's
// length over minutes and replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/Actionmanagment.h"
#include "core/ColorMatch.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/passtheline/PassTheLine_CameraMovment.h"
#include "games/passtheline/PassTheLine_GameManager.h"
#include "games/passtheline/SnackController.h"
#include "platform/device/vibrator.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "tests/support/course_pilots.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Plays the Pass The Line scene and checks the course, the snake and the camera against each
// other. Obstacles are gathered under three tags and sorted by height, so tests can compare
// neighbours and count what is left; coins have a tag of their own and are not among them. Most
// touch tests start the run, clear the course and place chosen objects ahead of the head, so that
// nothing else is met. Captured log lines serve as a count of how often a piece of game code ran.
// Longer tests hand the tapping to the pilot, and the last compares two equal runs.
std::vector<SceneObject*> Obstacles(Harness& h) {
    std::vector<SceneObject*> all;
    for (const char* tag : {"Round", "SafeBlock", "UnSafeBolck"})
        for (SceneObject* o : h.engine().FindAllWithTag(tag)) all.push_back(o);
    std::sort(all.begin(), all.end(),
              [](SceneObject* a, SceneObject* b) { return a->Position().y < b->Position().y; });
    return all;
}

// Compares whole lines, trailing spaces included, so the text passed in must match exactly what
// the game logs.
int CountLog(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Captured())
        if (l.text == text) ++n;
    return n;
}

class PassTheLinePlay : public ::testing::Test {
protected:
    PassTheLinePlay() : h(Harness::Options{.scene = "PassTheLine", .seed = 4}) {
        AcceptUploads(h, 410);
        Vibrator::Clear();
    }

    PassTheLine_GameManager* Manager() { return PassTheLine_GameManager::inst.Get(); }
    // Looked up afresh on every call and never kept, because one test reloads the scene and an old
    // pointer would then lead to an object that is gone.
    SnackController* Snake() { return h.engine().FindOfType<SnackController>(); }
    SceneObject* Head() { return &Snake()->Object(); }
    Color SnakeColour() { return Head()->GetComponent<SpriteRenderer>()->color; }
    // In this game the scene waits in Pause and not in Start, so reaching Play shows that the tap
    // was accepted.
    void Start() {
        h.Tap(540, 300);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    }
    /// Clears the course, so that only what a test places is met.
    void ClearCourse() {
        for (SceneObject* o : Obstacles(h)) Destroy(o);
        for (SceneObject* o : h.engine().FindAllWithTag("Junk")) Destroy(o);
        // Objects are removed with the frame, so without it a test could still meet or count the
        // old course.
        h.Frame();
    }
    /// An obstacle from the manager's templates, `ahead` units above the head, on its line.
    SceneObject* Place(const ObjectTemplate& t, float ahead, float x = 0) {
        // The height is relative to the head but `x` is a world position. The head travels at 1.5
        // to one side, so tests that want a meeting pass the head's own x.
        const Vec3 p = Head()->Position();
        SceneObject* o = Engine::Get().Instantiate(t);
        o->SetPosition({x, p.y + ahead, 0});
        return o;
    }
    void Colour(SceneObject* o, Color c) { o->GetComponentInChildren<SpriteRenderer>()->color = c; }
    // Returns the first of the manager's colours that does not match the snake's, whatever the
    // snake has at the moment. Black is the fallback when they all match.
    Color OtherColour() {
        for (const Color& c : Manager()->RoundColors)
            if (!ColorMatch::Same(c, SnakeColour())) return c;
        return Color::Black();
    }

    Harness h;
    PassTheLinePilot pilot{h};
};

TEST_F(PassTheLinePlay, StartsWithTwentyObstaclesAndWaitsInPauseForALowerHalfTap) {
    ASSERT_EQ(h.engine().ActiveSceneName(), "PassTheLine");
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    auto course = Obstacles(h);
    ASSERT_EQ(course.size(), 20u);
    EXPECT_TRUE(course[0]->CompareTag("Round"));
    EXPECT_FLOAT_EQ(course[0]->Position().y, 0);
    // The loop stops one short of the end so that `i + 1` exists. The first obstacle is expected
    // to be a circle, so a line has a neighbour below it as well.
    for (size_t i = 0; i + 1 < course.size(); ++i) {
        EXPECT_FLOAT_EQ(course[i]->Position().x, 0);
        if (!course[i]->CompareTag("Round")) {
            EXPECT_TRUE(course[i + 1]->CompareTag("Round")) << "a line is followed by a circle";
            // The gap below and above a line grows with its width.
            const float w = course[i]->GetComponent<SpriteRenderer>()->size.x;
            const float g = 0.075f * w + 0.45f;
            EXPECT_NEAR(course[i]->Position().y - course[i - 1]->Position().y, g, 1e-4);
            EXPECT_NEAR(course[i + 1]->Position().y - course[i]->Position().y, g, 1e-4);
        }
    }
    const Vec3 head = Head()->Position();
    h.RunFor(1);
    EXPECT_EQ(Head()->Position(), head) << "nothing moves before the first tap";

    h.Tap(540, 1500);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause) << "an upper-half tap starts nothing";
    // The panel is switched on by hand to show that it blocks the starting tap, and off again so
    // that the scene is left as it was.
    h.Object("Pause_Panel")->SetActive(true);
    h.Tap(540, 300);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause) << "nor a tap on the pause panel";
    h.Object("Pause_Panel")->SetActive(false);
    EXPECT_TRUE(h.Object("TapToStart")->ActiveSelf());
}

TEST_F(PassTheLinePlay, TheFirstTapStartsTheClimbWithoutChangingSides) {
    const int angle = Manager()->CamaraAngle;
    const float y = Head()->Position().y;
    Start();
    EXPECT_FALSE(h.Object("TapToStart")->ActiveSelf());
    // The snake starts on the right. A side change would have turned 1.5 into -1.5 and reversed
    // the camera angle, so both must be as before the tap.
    EXPECT_FLOAT_EQ(Snake()->xpos, 1.5f);
    EXPECT_EQ(Manager()->CamaraAngle, angle);
    EXPECT_NEAR(Manager()->SnackSpeedMoveUpCurrunt, Manager()->SnackSpeedMoveUp, 1e-4);
    h.RunFor(0.5);
    EXPECT_GT(Head()->Position().y, y + 1);
    EXPECT_NEAR(Head()->Position().x, 1.5f, 1e-3);
}

TEST_F(PassTheLinePlay, ASideChangeHalvesTheClimbSpeedForAMomentAndTiltsTheCamera) {
    Start();
    ClearCourse();
    const float cruise = Manager()->SnackSpeedMoveUp;
    const int angle = Manager()->CamaraAngle;
    h.Tap(540, 300);
    EXPECT_FLOAT_EQ(Snake()->xpos, -1.5f);
    EXPECT_EQ(Manager()->CamaraAngle, -angle);
    // The limit is a little over half because the speed already recovers during the frames of the
    // tap. After the second tap the same allowance sits on top of a quarter.
    EXPECT_LT(Manager()->SnackSpeedMoveUpCurrunt, cruise * 0.55f);
    h.Tap(540, 300);
    // Two quick changes quarter it, less the few frames it recovered in between.
    EXPECT_LT(Manager()->SnackSpeedMoveUpCurrunt, cruise * 0.36f);
    h.RunFor(2);
    EXPECT_NEAR(Manager()->SnackSpeedMoveUpCurrunt, cruise, 0.02f) << "and it recovers";
    // Two changes cancel out, so the snake is back on the right and the camera angle has its first
    // sign again.
    EXPECT_NEAR(Head()->Position().x, 1.5f, 0.01f);
    // The camera turns towards the tilt of the last change.
    EXPECT_NEAR(Camera::Main()->Object().EulerAngles().z, static_cast<float>(angle), 0.5f);
}

TEST_F(PassTheLinePlay, EachKindOfTouchDoesWhatItShould) {
    // Each case meets one thing placed straight ahead of the head, on its side.
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> dress;
        // A pointer to member and not a template itself, because the scene is reloaded for each
        // case and the template has to come from the manager of that moment.
        const ObjectTemplate PassTheLine_GameManager::*tmpl;
        int score, coins;
        GameMode mode;
        bool bouncesBack;
        size_t vibrations;
    } cases[] = {
        {"a circle of the snake's colour is passed",
         [&](SceneObject& o) { Colour(&o, SnakeColour()); }, &PassTheLine_GameManager::RoundPrafab,
         1, 0, GameMode::Play, false, 0},
        {"a circle of another colour ends the run, with a vibration",
         [&](SceneObject& o) { Colour(&o, OtherColour()); }, &PassTheLine_GameManager::RoundPrafab,
         0, 0, GameMode::Over, false, 1},
        {"a safe line bounces the snake back", [](SceneObject&) {},
         &PassTheLine_GameManager::LinePrafabs, 0, 0, GameMode::Play, true, 0},
        {"a safe line of the snake's colour is still a line",
         [&](SceneObject& o) { Colour(&o, SnakeColour()); }, &PassTheLine_GameManager::LinePrafabs,
         0, 0, GameMode::Play, true, 0},
        {"a red line ends the run without a vibration",
         [&](SceneObject& o) {
             // The red line is made from the same template as the safe ones, so it needs the
             // unsafe tag as well as the colour.
             o.SetTag("UnSafeBolck");
             Colour(&o, Color(1, 0, 0, 1));
         },
         &PassTheLine_GameManager::LinePrafabs, 0, 0, GameMode::Over, false, 0},
        {"a coin of the snake's colour pays once and is no circle",
         [&](SceneObject& o) { Colour(&o, SnakeColour()); }, &PassTheLine_GameManager::StarPrafabs,
         0, 1, GameMode::Play, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene per case clears the score and any ended run of the case before. The
        // vibration record is emptied separately.
        h.engine().LoadSceneNow("PassTheLine");
        Vibrator::Clear();
        Start();
        ClearCourse();
        // Counted before the object is placed. When a circle is passed it goes and one new
        // obstacle arrives, so the count ends one above this number.
        const size_t before = Obstacles(h).size();
        SceneObject* o = Place(Manager()->*c.tmpl, 0.8f, Head()->Position().x);
        c.dress(*o);
        // The reference turns false once the object is gone, so it can be asked about later, which
        // a plain pointer would not allow.
        Ref<SceneObject> placed = o;
        h.RunFor(0.6);
        EXPECT_EQ(Manager()->ScoreCounter, c.score);
        EXPECT_EQ(Actionmanagment::gm_c, c.coins);
        EXPECT_EQ(MainGameManager::gameMode, c.mode);
        // The snake starts each case on the right, so a negative target means it was sent to the
        // other side.
        EXPECT_EQ(Snake()->xpos < 0, c.bouncesBack);
        EXPECT_EQ(Vibrator::Requests().size(), c.vibrations);
        if (c.score) {
            EXPECT_FALSE(placed) << "a passed circle goes";
            EXPECT_EQ(Obstacles(h).size(), before + 1) << "and a new obstacle takes its place";
            // The log is not emptied between cases. The one case that scores comes first, so no
            // earlier case can have added to this count.
            EXPECT_EQ(CountLog("If"), 1);
        }
        if (c.mode == GameMode::Over) {
            EXPECT_TRUE(placed) << "a fatal obstacle stays";
            ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveInHierarchy(); }, 3));
        }
    }
}

TEST_F(PassTheLinePlay, AFatalTouchEndsTheRunOnceAndUploadsTheCoinsAsDD_PassTheLine) {
    Start();
    ClearCourse();
    const float x = Head()->Position().x;
    // The coin lies at 0.5 and the circles at 1.4, so the pick-up comes before the end and the run
    // has a coin to upload.
    SceneObject* coin = Place(Manager()->StarPrafabs, 0.5f, x);
    // Two fatal circles met in the same step.
    for (float dx : {-0.05f, 0.05f}) Colour(Place(Manager()->RoundPrafab, 1.4f, x + dx), OtherColour());
    Ref<SceneObject> coinRef = coin;
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 2));
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveInHierarchy(); }, 3));
    h.RunFor(2);
    EXPECT_EQ(UploadedGames(h), std::vector<std::string>{"DD_PassTheLine"});
    EXPECT_EQ(Vibrator::Requests().size(), 1u) << "one end, one vibration";
    // This line is logged when the run ends, so a count of one shows that the second circle did
    // not end it again.
    EXPECT_EQ(CountLog("Retry Button click "), 1);
    EXPECT_EQ(MainGameManager::Coins_Counter(), 410);
    EXPECT_EQ(h.Object("TotalCoinsText")->GetComponent<Text>()->text, "410")
        << "the balance reaches the run-over panel";
    EXPECT_FALSE(coinRef) << "the coin went a second after its pick-up";
}

TEST_F(PassTheLinePlay, LeftBehindByTheCameraTheSnakeIsLostOnce) {
    Start();
    ClearCourse();
    // Never changing sides, the camera keeps gaining until the remover below it meets the head.
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 30));
    EXPECT_TRUE(Head()->ActiveInHierarchy()) << "the remover does not take the head away";
    // The head is more than 5 below the camera's centre, which shows that the run ended through
    // falling behind and not through a touch higher up.
    EXPECT_LT(Head()->Position().y, Camera::Main()->Object().Position().y - 5);
    h.RunFor(3);
    EXPECT_EQ(CountLog("Retry Button click "), 1);
}

TEST_F(PassTheLinePlay, APauseStopsTheClimbAndResumeGoesOn) {
    Start();
    ClearCourse();
    h.RunFor(0.5);
    ASSERT_TRUE(h.TapUi("PauseButton"));
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Pause);
    const Vec3 head = Head()->Position();
    // The camera is watched as well as the head: if it went on climbing during a pause, the snake
    // would be left behind and lost.
    const Vec3 cam = Camera::Main()->Object().Position();
    h.RunFor(2);
    EXPECT_EQ(Head()->Position(), head);
    EXPECT_EQ(Camera::Main()->Object().Position(), cam);
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    // The resume button is pressed with a tap too, and that tap must not reach the snake as a side
    // change.
    EXPECT_FLOAT_EQ(Snake()->xpos, 1.5f) << "resuming changes no side";
    h.RunFor(0.5);
    EXPECT_GT(Head()->Position().y, head.y + 1);
}

TEST_F(PassTheLinePlay, TwentyObstaclesLieAheadOverMinutesOfPlay) {
    Start();
    double played = 0;
    while (played < 120 && MainGameManager::gameMode == GameMode::Play) {
        // Adds the seconds really played, which fall short of five when the run is lost within a
        // slice. The course is still checked after that last slice.
        played += pilot.Play(5);
        ASSERT_EQ(Obstacles(h).size(), 20u) << "after " << played << " s";
        // Twenty obstacles alone could include old ones left below, so each must also be no more
        // than 7 under the camera.
        for (SceneObject* o : Obstacles(h))
            EXPECT_GT(o->Position().y, Camera::Main()->Object().Position().y - 7);
    }
    EXPECT_GT(played, 60) << "the pilot survives a while";
    EXPECT_GT(Manager()->ScoreCounter, 20);
    EXPECT_LE(Actionmanagment::gm_c, TempData::HowMuchCreated_Data_c);
}

// Returns the end state of one run as text, with the score and coins added. The text is built
// before the local harness is destroyed, and the second run then starts from a new one.
std::string SeededRun() {
    Harness h(Harness::Options{.scene = "PassTheLine", .seed = 13});
    AcceptUploads(h, 50);
    h.Tap(540, 300);
    PassTheLinePilot(h).Play(12);
    h.RunFor(1);
    return h.engine().DumpScene() + " score " +
           std::to_string(PassTheLine_GameManager::inst->ScoreCounter) + " coins " +
           std::to_string(Actionmanagment::gm_c);
}

TEST(PassTheLineReplay, TheSameSeedAndInputGiveTheSameEndState) {
    const std::string first = SeededRun();
    // Makes sure that there is a real scene to compare, since two empty texts would be equal as
    // well.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, SeededRun());
}

}  // namespace
}  // namespace ah::test
