// The connectivity watcher on a game's canvas, with the pause button, and Back in a game; played
// through Avoid Box headless.
#include <gtest/gtest.h>

#include <fstream>

#include "core/MainGameManager.h"
#include "platform/device/app_services.h"
#include "platform/device/permissions.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// The reported internet reachability is switched while the app runs headless, and the game mode,
// the popup and the captured log lines are watched. An outage and the pause button both put the
// game in Pause, so the fixture's tests combine them in different orders and check what brings
// Play back. The remaining tests cover Back, the Hub and the settings file. Reachability and
// permissions are static state, shared by whatever runs in the same process.
constexpr const char* kLost = "Error. Check internet connection!";
constexpr const char* kBack = "Internet connection is back.";

// Only lines equal to the whole text count, and the count is a running total: after a second
// outage the test expects 2, not 1.
int Lines(const char* text) {
    int n = 0;
    for (const LogLine& l : Log::Captured())
        if (l.text == text) ++n;
    return n;
}

// Every test of this fixture starts in a running game: the scene gets 0.3 s to start, then a tap
// begins the run.
class GameConnectivity : public ::testing::Test {
protected:
    GameConnectivity() : h(Harness::Options{.scene = "AvoidBox"}) {
        h.RunFor(0.3);
        h.Tap(540, 700);
    }
    // The object must exist, since the pointer is not checked. One that is active itself but sits
    // under an inactive parent counts as not shown.
    bool Shown(const char* name) { return h.Object(name)->ActiveInHierarchy(); }
    void SetOnline(bool online) {
        AppServices::SetInternetReachability(online ? Reachability::ViaLocalAreaNetwork
                                                    : Reachability::NotReachable);
    }

    Harness h;
};

TEST_F(GameConnectivity, AnOutageDuringPlayPausesWithThePopupAndTheRunGoesOnWhenItEnds) {
    ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
    SetOnline(false);
    h.RunFor(2);  // a hundred physics steps
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    EXPECT_TRUE(Shown("NoInternet_Popup"));
    EXPECT_EQ(Lines(kLost), 1) << "logged once per outage, not every step";

    SetOnline(true);
    h.RunFor(0.1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    EXPECT_FALSE(Shown("NoInternet_Popup"));
    EXPECT_EQ(Lines(kBack), 1);

    // A second outage, later: the same again.
    SetOnline(false);
    h.RunFor(0.5);
    SetOnline(true);
    h.RunFor(0.5);
    EXPECT_EQ(Lines(kLost), 2);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(GameConnectivity, PausedDuringAnOutageTheRunWaitsForResumeAndThenContinues) {
    // The outage comes first and the player's pause second, so two things hold the game. The
    // connection's return may remove only the popup; Resume must then lead to Play, not to the
    // Pause the outage had set.
    SetOnline(false);
    h.RunFor(0.5);
    ASSERT_TRUE(h.TapUi("PauseButton")) << "the pause button stays in reach above the popup";
    EXPECT_TRUE(Shown("Pause_Panel"));
    SetOnline(true);
    h.RunFor(1);
    EXPECT_FALSE(Shown("NoInternet_Popup"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause) << "the player paused: still paused";
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play) << "the mode from before the outage";
    EXPECT_FALSE(Shown("Pause_Panel"));
}

// Here the pause comes before the outage. The mode to restore when the connection returns is
// therefore Pause, and it takes Resume to get back to Play.
TEST_F(GameConnectivity, AnOutageWhilePausedKeepsThePause) {
    ASSERT_TRUE(h.TapUi("PauseButton"));
    SetOnline(false);
    h.RunFor(0.5);
    SetOnline(true);
    h.RunFor(0.5);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    ASSERT_TRUE(h.TapUi("ResumeButton"));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
}

TEST_F(GameConnectivity, BackPausesARunningGameAndOnThePausePanelGoesHome) {
    Input::QueueBack();
    h.Frame();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    EXPECT_TRUE(Shown("Pause_Panel"));
    Input::QueueBack();
    h.Frame();
    Input::QueueBack();  // pressed again during the fade: still one trip
    h.Frame();
    ASSERT_TRUE(h.RunUntil([&] { return h.engine().ActiveSceneName() == "Hub"; }, 3));
    // Another second in the Hub gives the extra Back press time to show any effect.
    h.RunFor(1);
    EXPECT_EQ(h.engine().ActiveSceneName(), "Hub");
}

// This test builds its own Harness because the fixture's tap would already have started the run.
TEST(GameBack, BackBeforeTheFirstTapChangesNothing) {
    Harness h(Harness::Options{.scene = "AvoidBox"});
    h.RunFor(0.3);
    Input::QueueBack();
    h.Frame();
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Start);
    EXPECT_FALSE(h.Object("Pause_Panel")->ActiveSelf());
}

TEST(HubConnectivity, TheHubShowsThePopupWhileOffline) {
    Harness h;
    AppServices::SetInternetReachability(Reachability::NotReachable);
    h.RunFor(0.2);
    EXPECT_TRUE(h.Object("NoInternet_Popup")->ActiveInHierarchy());
    AppServices::SetInternetReachability(Reachability::ViaCarrier);
    h.RunFor(0.2);
    EXPECT_FALSE(h.Object("NoInternet_Popup")->ActiveInHierarchy()) << "mobile data counts";
}

TEST(DeviceSettings, TheSettingsFileCanTakeTheConnectionAwayAndAnswerPermissions) {
    Log::SetEcho(false);
    TempDir dir;
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the app is built on that directory.
    std::ofstream(dir.path() + "/arcadehub.toml")
        << "[device]\ninternet = \"offline\"\npermission = \"never\"\n";
    HubApp app(HeadlessApp(dir));
    std::string error;
    ASSERT_TRUE(app.Setup(error)) << error;
    app.StartScenes("");
    for (int i = 0; i < 10; ++i) app.StepFrame(HubApp::kHeadlessFrame);
    EXPECT_TRUE(app.engine().FindIncludingInactive("NoInternet_Popup")->ActiveInHierarchy());
    EXPECT_EQ(Permissions::GetPolicy(), Permissions::Policy::DenyNeverAsk);
    // Both settings are static; without these resets the offline state and the refused permission
    // would carry over into later tests of the process.
    Permissions::Reset();
    AppServices::Reset();
}

}  // namespace
}  // namespace ah::test
