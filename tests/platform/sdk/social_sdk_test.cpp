// The social SDK simulator: init completes later, the session survives a restart, the graph
// answers by session, and the dialogs answer by tap or by script, all on the unscaled clock.
#include "platform/sdk/social_sdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "tests/support/harness.h"

namespace ah::test {
namespace {

// Each test gets its own data folder and a newly configured SDK. The SDK's answers arrive while
// frames run, so a test asks, runs frames with RunFor or Tap, and then looks at what the callback
// stored.
class SocialSdkTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        Screen::SetSize(1080, 1920);
        EventSystem::Reset();
        Time::Reset();
        Restart();
    }
    void TearDown() override {
        engine.reset();
        EventSystem::Reset();
    }
    // A new process on the same data folder.
    void Restart() {
        // The old engine goes first. Assigning the new one straight away would build it while the
        // old one was still alive, since make_unique runs before the assignment frees anything.
        engine.reset();
        Time::Reset();
        SocialSdk::Configure(SocialSettings{}, dir.path());
        engine = std::make_unique<Engine>();
    }
    void RunFor(double seconds) {
        // The 1e-9 absorbs rounding in the summed t, so RunFor(1) runs 60 frames and RunFor(0.05)
        // runs 3, without a stray extra frame at the end.
        for (double t = 0; t + 1e-9 < seconds; t += 1.0 / 60) engine->Frame(1 / 60.f);
    }
    void InitAndWait() {
        SocialSdk::Init([] {}, [](bool) {});
        // The wait follows the configured time, with 0.05 s (three frames) to spare, so it holds
        // when the setting changes.
        RunFor(SocialSdk::Settings().initSeconds + 0.05);
        ASSERT_TRUE(SocialSdk::IsInitialized());
    }
    void Tap(const std::string& name) {
        SceneObject* obj = engine->Find(name);
        ASSERT_NE(obj, nullptr) << name << " is not on screen";
        // The tap lands on the middle of the object's rectangle. That rectangle is in the canvas's
        // reference units, so it is converted to screen units before it is queued as input.
        UiRect::Rect r = obj->GetComponent<UiRect>()->ScreenRect();
        Input::QueuePress(Canvas::ReferenceToScreen({r.x + r.w / 2, r.y + r.h / 2}));
        // Press and release go into separate frames, so the press has been handled before the
        // release arrives. A tap therefore costs two frames of SDK time, about 0.03 s.
        engine->Frame(1 / 60.f);
        Input::QueueRelease();
        engine->Frame(1 / 60.f);
    }
    // Empty means that no answer has come yet, which differs from an answer that says not logged
    // in.
    std::optional<SocialLoginResult> login;
    // The answer lands in `login`.
    void LogIn() {
        // Cleared first, so an answer left from an earlier login cannot pass for the new one.
        login.reset();
        SocialSdk::LogInWithReadPermissions({"public_profile", "email"},
                                            [this](const SocialLoginResult& r) { login = r; });
    }
};

TEST_F(SocialSdkTest, InitCompletesOnTheUnscaledClockAndOnlyThen) {
    int completions = 0;
    SocialSdk::Init([&] { ++completions; }, {});
    Time::SetTimeScale(0);  // a paused game does not hold the SDK back
    // Stops 0.05 s short of completion. The 0.1 s run further down then crosses the moment and
    // ends 0.05 s past it, which pins the completion to a narrow window.
    RunFor(SocialSdk::Settings().initSeconds - 0.05);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(completions, 0);
    RunFor(0.1);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(completions, 1);
    Time::SetTimeScale(1);

    Restart();
    // The failure is armed before Init. The count goes from 1 to 2 while IsInitialized stays
    // false, so the callback means that init has finished, not that it succeeded.
    SocialSdk::FailNextInit();
    SocialSdk::Init([&] { ++completions; }, {});
    RunFor(1);
    EXPECT_EQ(completions, 2) << "a failed init still calls back";
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_FALSE(SocialSdk::IsLoggedIn());
}

TEST_F(SocialSdkTest, TheDialogSignsInAndTheSessionSurvivesARestartUntilLogOut) {
    InitAndWait();
    std::optional<SocialLoginResult> got;
    std::vector<bool> hides;
    // InitAndWait installed a handler that ignores its argument, so Init is called again on the
    // running SDK to install one that records. One dialog gives false when it covers the game and
    // true when the game is back.
    SocialSdk::Init([] {}, [&](bool shown) { hides.push_back(shown); });  // a second handler set
    RunFor(1);
    SocialSdk::LogInWithReadPermissions({"public_profile", "email"},
                                        [&got](const SocialLoginResult& r) { got = r; });
    engine->Frame(1 / 60.f);
    ASSERT_TRUE(SocialSdk::DialogShowing());
    // The button's label is its first child, and it names the account that is about to sign in.
    EXPECT_EQ(engine->Find("SocialContinueButton")->Children()[0]->GetComponent<Text>()->text,
              "Continue as Arcade Player");
    Tap("SocialContinueButton");
    // The two frames of the tap take the dialog down, but the answer waits for closeSeconds as
    // well. Code that depends on the result must not treat the dialog's disappearance as the
    // answer.
    EXPECT_FALSE(SocialSdk::DialogShowing());
    EXPECT_FALSE(got) << "the result follows the dialog's close";
    RunFor(SocialSdk::Settings().closeSeconds + 0.05);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->loggedIn);
    EXPECT_EQ(hides, (std::vector<bool>{false, true}));
    EXPECT_EQ(SocialSdk::AccessTokenUserId(), "1000000000000001");
    EXPECT_EQ(SocialSdk::AccessTokenPermissions(),
              (std::vector<std::string>{"public_profile", "email"}));

    // Restart keeps the data folder, so the session has to come back from disk. It counts as
    // signed in once init has completed, not before.
    Restart();
    EXPECT_FALSE(SocialSdk::IsLoggedIn()) << "nobody is signed in before init completes";
    InitAndWait();
    EXPECT_TRUE(SocialSdk::IsLoggedIn());
    EXPECT_EQ(SocialSdk::AccessTokenUserId(), "1000000000000001");

    // LogOut has to clear the stored session as well as the one in memory. Otherwise the next
    // restart would sign the player in again.
    SocialSdk::LogOut();
    EXPECT_FALSE(SocialSdk::IsLoggedIn());
    Restart();
    InitAndWait();
    EXPECT_FALSE(SocialSdk::IsLoggedIn());
}

TEST_F(SocialSdkTest, ADamagedSessionFileMeansSignedOut) {
    // The JSON is cut off before its closing brace. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the SDK restarts.
    std::ofstream(dir.path() + "/social_session.json") << "{\"user_id\": 12";
    Restart();
    InitAndWait();
    EXPECT_FALSE(SocialSdk::IsLoggedIn());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "social session is unreadable"));
}

TEST_F(SocialSdkTest, CancelAndScriptedAnswersReportNotSignedIn) {
    // Init has not been called yet. The login is still answered, with loggedIn false, so a caller
    // that asks too early is not left waiting.
    LogIn();
    EXPECT_FALSE(login) << "callbacks never run inside the call";
    RunFor(0.5);
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->loggedIn) << "before init nobody can sign in";
    InitAndWait();
    std::optional<SocialLoginResult> got;

    SocialSdk::LogInWithReadPermissions({"public_profile"},
                                        [&got](const SocialLoginResult& r) { got = r; });
    engine->Frame(1 / 60.f);
    Tap("SocialCancelButton");
    RunFor(0.5);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->cancelled);
    EXPECT_FALSE(got->loggedIn);

    got.reset();
    // A scripted answer takes the place of the dialog for the next login. Fail differs from a
    // cancel: cancelled stays false and error carries a text.
    SocialSdk::ScriptNextLogin(SocialAnswer::Fail);
    SocialSdk::LogInWithReadPermissions({"public_profile"},
                                        [&got](const SocialLoginResult& r) { got = r; });
    EXPECT_FALSE(SocialSdk::DialogShowing());
    RunFor(0.5);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->cancelled);
    EXPECT_FALSE(got->error.empty());
    EXPECT_FALSE(SocialSdk::IsLoggedIn());
}

TEST_F(SocialSdkTest, GraphQueriesAnswerByTheSessionAtSendingTime) {
    InitAndWait();
    std::vector<SocialGraphResult> answers;
    auto keep = [&answers](const SocialGraphResult& r) { answers.push_back(r); };
    SocialSdk::GraphGet("/me?fields=name", keep);  // signed out
    SocialSdk::ScriptNextLogin(SocialAnswer::Accept);
    LogIn();
    RunFor(0.5);
    SocialSdk::GraphGet("/me?fields=name", keep);
    SocialSdk::GraphGet("me/picture?type=square&height=128&width=128", keep);
    // Armed between two identical picture queries while both are unanswered. The earlier one still
    // gets its picture and the later one gets the error, so a failure is bound to a query when it
    // is sent, not when it is answered.
    SocialSdk::FailNextQuery("me/picture", "An unknown error occurred");
    SocialSdk::GraphGet("me/picture?type=square&height=128&width=128", keep);
    SocialSdk::GraphGet("/me/friends", keep);
    // The signed-out query had a head start of 0.5 s over the other four. Just before querySeconds
    // has passed for those, it alone has been answered.
    RunFor(SocialSdk::Settings().querySeconds - 0.05);
    EXPECT_EQ(answers.size(), 1u) << "only the first is due";
    RunFor(0.1);
    // Fatal, because the checks below index the vector. Answers come in sending order, and
    // /me/friends gets an error even though the session is signed in.
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_FALSE(answers[0].error.empty());
    EXPECT_EQ(answers[1].result.at("name"), "Arcade Player");
    ASSERT_TRUE(answers[2].texture);
    EXPECT_EQ(answers[2].texture->width, 128);
    EXPECT_EQ(answers[2].texture->height, 128);
    EXPECT_EQ(answers[2].texture->initials, "AP");
    EXPECT_EQ(answers[3].error, "An unknown error occurred");
    EXPECT_FALSE(answers[3].texture);
    EXPECT_FALSE(answers[4].error.empty());
    EXPECT_EQ(SocialSdk::Queries().size(), 5u);

    // The colour depends on the name, so asking again gives the same picture without any stored
    // state.
    const SocialPicture again = SocialSdk::PictureFor("Arcade Player", 128);
    EXPECT_EQ(again.color, answers[2].texture->color) << "the same name, the same picture";
    EXPECT_NE(SocialSdk::PictureFor("Someone Else", 128).color, again.color);
}

TEST_F(SocialSdkTest, TheShareSheetPostsOrCancels) {
    InitAndWait();
    std::vector<SocialShareResult> results;
    auto keep = [&results](const SocialShareResult& r) { results.push_back(r); };
    SocialSdk::ShareLink("https://example.test/", "", "", keep);
    RunFor(0.5);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].error.empty()) << "signed out, nothing is shared";

    SocialSdk::ScriptNextLogin(SocialAnswer::Accept);
    LogIn();
    RunFor(0.5);
    SocialSdk::ShareLink("https://example.test/", "", "", keep);
    engine->Frame(1 / 60.f);
    Tap("SocialContinueButton");
    // Requested right after the tap, before the first share's result has been waited for. Both
    // results must still arrive, in the order of the requests.
    SocialSdk::ShareLink("https://example.test/", "", "", keep);
    engine->Frame(1 / 60.f);
    Tap("SocialCancelButton");
    RunFor(0.5);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[1].error.empty());
    // rfind with position 0 tests for a prefix. The post id starts with the user's id and an
    // underscore, and the rest is left open.
    EXPECT_TRUE(results[1].postId.rfind("1000000000000001_", 0) == 0) << results[1].postId;
    EXPECT_TRUE(results[2].cancelled);
}

}  // namespace
}  // namespace ah::test
