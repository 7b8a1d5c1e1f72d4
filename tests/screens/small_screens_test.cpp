// The text copy on showing, the permission request and the connectivity watcher on its own.
#include "platform/device/permissions.h"
#include "platform/ui/button.h"
#include "screens/CopyTextTotextView.h"
#include "screens/NetChecker.h"
#include "screens/Parmissionmanager.h"
#include "tests/core/program_fixture.h"

namespace {

using ah::Permissions;

// Adds nothing to the shared fixture; it just groups the tests of these small components under one
// name.
class SmallScreensTest : public ProgramTest {};

TEST_F(SmallScreensTest, TheCopyTakesTheSourcesTextEachTimeItIsShown) {
    ah::Text* source = nullptr;
    ah::SceneObject* view = nullptr;
    Load([&] {
        source = ah::CreateObject("Source")->AddComponent<ah::Text>();
        source->SetText("120");
        view = ah::CreateObject("View");
        view->AddComponent<ah::Text>();
        // The member named Text is the source to read from. The copy goes into the Text component
        // on the same object, which is added first.
        view->AddComponent<CopyTextTotextView>()->Text = source;
    });
    engine.Frame(kFrame);
    EXPECT_EQ(view->GetComponent<ah::Text>()->GetText(), "120");
    source->SetText("250");
    EXPECT_EQ(view->GetComponent<ah::Text>()->GetText(), "120") << "only on showing";
    // Hiding and showing the view again is what triggers the next copy, and it takes effect
    // without a frame in between.
    view->SetActive(false);
    view->SetActive(true);
    EXPECT_EQ(view->GetComponent<ah::Text>()->GetText(), "250");
}

TEST_F(SmallScreensTest, ThePermissionIsAskedForOnlyUntilGranted) {
    // Permissions are shared by the whole process, so they are cleared here and again at the end
    // to keep the tests independent.
    Permissions::Reset();
    Parmissionmanager* asker = nullptr;
    Load([&] { asker = ah::CreateObject("Asker")->AddComponent<Parmissionmanager>(); });
    engine.Frame(kFrame);
    asker->RequestPermission();
    EXPECT_TRUE(Permissions::DialogShown()) << "not granted yet: the platform asks";
    // Presses the dialog's own button directly. The two frames after it give the answer time to
    // arrive.
    engine.Find("PermissionAllow")->GetComponent<ah::Button>()->Click();
    Frames(2);
    ASSERT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::kMicrophone));
    asker->RequestPermission();
    EXPECT_FALSE(Permissions::DialogShown()) << "granted: nothing is asked";
    Permissions::Reset();
}

TEST_F(SmallScreensTest, AWatcherWithoutAPopupStillRemembersTheModeOnce) {
    Load([&] {
        ah::SceneObject* canvas = ah::CreateObject("Canvas");
        // Both components run with no popup assigned, so pausing must work without anything to
        // show.
        canvas->AddComponent<UiManager>();
        canvas->AddComponent<NetChecker>();
    });
    MainGameManager::gameMode = GameMode::Play;
    ah::AppServices::SetInternetReachability(ah::Reachability::NotReachable);
    // The connection stays down over many frames. If the mode were remembered in each of them,
    // Pause would overwrite Play and the game would stay paused once the connection is back.
    RunFor(1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Pause);
    ah::AppServices::SetInternetReachability(ah::Reachability::ViaLocalAreaNetwork);
    RunFor(0.1);
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    // One report for one outage, however many frames it lasted.
    EXPECT_EQ(CountLog("Error. Check internet connection!"), 1);
}

}  // namespace
